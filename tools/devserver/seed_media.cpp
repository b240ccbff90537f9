/*
 * Makes sample pictures and documents in memory and inspects picture bytes. picture() paints and
 * encodes a PNG from an id and pdf() returns a constant, while imageContentType() looks only at
 * leading bytes and isPicture() decodes the whole image.
 */
#include "devserver/seed_media.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace quorvel::devserver {

// A picture for a seeded image: a gradient from the image id's colours with a
// soft circle, as large as asked (width) at the image's ratio.
QByteArray picture(const QString& id, int width, double ratio) {
  const uint seed = qHash(id);
  const QColor from = QColor::fromHsv(int(seed % 360), 120, 210);
  // Dividing by 360 first keeps the second hue from repeating the first: a hash of 1000 gives hues
  // 280 and 2.
  const QColor to = QColor::fromHsv(int((seed / 360) % 360), 160, 120);
  const int w = std::clamp(width, 16, 1200);
  // The ratio is width over height, so 800 at 2.0 gives 400. The floor of 0.1 avoids a division by
  // zero, and 800 at 0.1 is capped from 8000 to 2400.
  const int h = std::clamp(int(w / std::max(ratio, 0.1)), 16, 2400);
  QImage img(w, h, QImage::Format_RGB32);
  QPainter painter(&img);
  QLinearGradient gradient(0, 0, w, h);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(img.rect(), gradient);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 70));
  const int r = std::min(w, h) / 3;
  painter.drawEllipse(QPoint(w * int(seed % 3 + 1) / 4, h / 2), r, r);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// The smallest well-formed PDF: one empty page.
QByteArray pdf() {
  return QByteArrayLiteral(
      "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
      "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
}

QByteArray imageContentType(const QByteArray& bytes) {
  if (bytes.startsWith("\x89PNG")) return "image/png";
  if (bytes.startsWith("\xFF\xD8")) return "image/jpeg";
  if (bytes.startsWith("GIF8")) return "image/gif";
  // RIFF is a container for several formats, and bytes 4 to 7 hold a size, so the format name is
  // read from byte 8.
  if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return "image/webp";
  return "application/octet-stream";
}

bool isPicture(const QByteArray& bytes, double* ratio) {
  QImage image;
  // The height check guards the division below; on false, ratio is left untouched.
  if (!image.loadFromData(bytes) || image.height() == 0) return false;
  if (ratio) *ratio = double(image.width()) / image.height();
  return true;
}

}  // namespace quorvel::devserver
