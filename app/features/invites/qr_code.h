#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

// The modules of a QR code for a text: the symbol version chosen from the
// text's length, error correction level L. `dark` holds width × width
// entries, row by row; an empty matrix when the text cannot be encoded (too
// long for any version).
struct QrMatrix {
  int width = 0;
  std::vector<bool> dark;

  bool isDark(int x, int y) const { return dark[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  bool empty() const { return width == 0; }
};
QrMatrix encodeQrCode(const QString& text);

// The QR code of a text painted into a square image of `side` pixels with a
// quiet margin of `margin` pixels on each side: black square modules without
// gaps between them on a transparent background. A null image when the text
// cannot be encoded.
QImage qrCodeImage(const QString& text, int side = 240, int margin = 10);

// The text of the first QR code found in a picture (a transparent background
// counts as white); an empty text for a code found without text; none when
// the picture holds no readable QR code.
std::optional<QString> readQrCode(const QImage& picture);

}  // namespace quorvel
