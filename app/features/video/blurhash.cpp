/*
 * Turns a short base-83 text into a small blurred picture, and paints or encodes that picture. The
 * leading characters give the component grid, the scale of the weights and the average colour; the
 * remaining pairs give cosine weights, which are summed in linear light for each pixel and
 * converted to sRGB at the end. The painted item keeps the decoded picture, so painting only
 * scales it.
 */
#include "features/video/blurhash.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace quorvel {

namespace {
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#$%*+,-.:;=?@[]^_{|}~";

// Reads the digits most significant first, so "10" gives 83. The longest text passed here has four
// characters, at most 83^4 - 1 = 47458320, which fits an int.
std::optional<int> decode83(QStringView text) {
  int value = 0;
  for (const QChar c : text) {
    const char* at = c.unicode() < 128 ? std::strchr(kAlphabet, char(c.unicode())) : nullptr;
    // strchr also finds the terminating zero, so without the second test a null character would
    // count as digit 83.
    if (!at || c.unicode() == 0) return std::nullopt;
    value = value * 83 + int(at - kAlphabet);
  }
  return value;
}

double srgbToLinear(int value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int linearToSrgb(double value) {
  // A sum of cosine terms can leave the range 0 to 1, and the result has to fit one byte.
  const double v = std::clamp(value, 0.0, 1.0);
  return v <= 0.0031308 ? int(v * 12.92 * 255 + 0.5) : int((1.055 * std::pow(v, 1 / 2.4) - 0.055) * 255 + 0.5);
}

double signPow(double value, double exp) { return std::copysign(std::pow(std::abs(value), exp), value); }
}  // namespace

std::optional<QImage> decodeBlurHash(const QString& hash, int width, int height, double punch) {
  if (hash.size() < 6 || width <= 0 || height <= 0) return std::nullopt;
  const std::optional<int> sizeFlag = decode83(QStringView(hash).left(1));
  if (!sizeFlag) return std::nullopt;
  // "L" is digit 21: 21 / 9 + 1 = 3 rows and 21 % 9 + 1 = 4 columns, so that hash must be 4 + 2 *
  // 12 = 28 characters long.
  const int numY = *sizeFlag / 9 + 1;
  const int numX = *sizeFlag % 9 + 1;
  if (hash.size() != 4 + 2 * numX * numY) return std::nullopt;
  const std::optional<int> quantisedMax = decode83(QStringView(hash).mid(1, 1));
  if (!quantisedMax) return std::nullopt;
  const double maxValue = (*quantisedMax + 1) / 166.0;

  std::vector<std::array<double, 3>> colors(size_t(numX * numY));
  const std::optional<int> dc = decode83(QStringView(hash).mid(2, 4));
  if (!dc) return std::nullopt;
  colors[0] = {srgbToLinear(*dc >> 16), srgbToLinear((*dc >> 8) & 255), srgbToLinear(*dc & 255)};
  for (int i = 1; i < numX * numY; ++i) {
    const std::optional<int> ac = decode83(QStringView(hash).mid(4 + i * 2, 2));
    if (!ac) return std::nullopt;
    // A pair packs three base-19 digits with 9 standing for zero: 3429 splits into 9, 9, 9 and
    // adds nothing to any channel.
    const int r = *ac / (19 * 19);
    const int g = (*ac / 19) % 19;
    const int b = *ac % 19;
    colors[size_t(i)] = {signPow((r - 9) / 9.0, 2.0) * maxValue * punch, signPow((g - 9) / 9.0, 2.0) * maxValue * punch,
                         signPow((b - 9) / 9.0, 2.0) * maxValue * punch};
  }

  // The cosines of each component along each axis, computed once.
  std::vector<double> cosX(size_t(numX * width));
  std::vector<double> cosY(size_t(numY * height));
  for (int i = 0; i < numX; ++i) {
    for (int x = 0; x < width; ++x) cosX[size_t(i * width + x)] = std::cos(M_PI * x * i / width);
  }
  for (int j = 0; j < numY; ++j) {
    for (int y = 0; y < height; ++y) cosY[size_t(j * height + y)] = std::cos(M_PI * y * j / height);
  }
  QImage image(width, height, QImage::Format_RGBA8888);
  for (int y = 0; y < height; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      double r = 0, g = 0, b = 0;
      for (int j = 0; j < numY; ++j) {
        const double basisY = cosY[size_t(j * height + y)];
        for (int i = 0; i < numX; ++i) {
          const double basis = cosX[size_t(i * width + x)] * basisY;
          const auto& color = colors[size_t(i + j * numX)];
          r += color[0] * basis;
          g += color[1] * basis;
          b += color[2] * basis;
        }
      }
      line[x * 4 + 0] = uchar(linearToSrgb(r));
      line[x * 4 + 1] = uchar(linearToSrgb(g));
      line[x * 4 + 2] = uchar(linearToSrgb(b));
      line[x * 4 + 3] = 255;
    }
  }
  return image;
}

QByteArray blurhashImageBytes(const QString& hash) {
  const std::optional<QImage> image = decodeBlurHash(hash);
  if (!image) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image->save(&buffer, "PNG");
  return bytes;
}

void BlurHashImage::setHash(const QString& hash) {
  if (hash_ == hash) return;
  hash_ = hash;
  // The picture is replaced before the signal, because decoded is notified by hashChanged and
  // reads image_. A malformed hash leaves a null image.
  image_ = decodeBlurHash(hash_).value_or(QImage());
  Q_EMIT hashChanged();
  update();
}

void BlurHashImage::paint(QPainter* painter) {
  if (image_.isNull()) return;
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, width(), height()), image_);
}

}  // namespace quorvel
