#include "features/invites/qr_code.h"

#include <QPainter>

// Texts of read codes as UTF-8.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <cmath>
#include <memory>

namespace quorvel {

QrMatrix encodeQrCode(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // Version 0: the smallest that holds the text; modes chosen per segment,
  // letters kept as they are.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), QRcode_free);
  QrMatrix matrix;
  if (!code) return matrix;
  matrix.width = code->width;
  matrix.dark.resize(std::size_t(code->width) * std::size_t(code->width));
  for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
  return matrix;
}

QImage qrCodeImage(const QString& text, int side, int margin) {
  const QrMatrix matrix = encodeQrCode(text);
  if (matrix.empty() || side <= 2 * margin) return {};
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // Module edges are rounded to whole pixels from their exact positions, so
  // that neighbouring modules share an edge and leave no gap.
  const double module = double(side - 2 * margin) / matrix.width;
  auto edge = [&](int i) { return margin + int(std::lround(i * module)); };
  for (int y = 0; y < matrix.width; ++y) {
    for (int x = 0; x < matrix.width; ++x) {
      if (!matrix.isDark(x, y)) continue;
      painter.drawRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)));
    }
  }
  return image;
}

std::optional<QString> readQrCode(const QImage& picture) {
  if (picture.isNull()) return std::nullopt;
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
  }
  const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              int(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return QString::fromStdString(result.text());
}

}  // namespace quorvel
