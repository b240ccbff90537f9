#pragma once

#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace quorvel::testing {

// The relative luminance of a colour and the contrast ratio of two, as the
// web's accessibility guidelines define them.
inline double luminance(QRgb rgb) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}
inline double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in an area of the image: the commonest
// pixel is the background, the pixel furthest from it the text's core.
struct TextContrast {
  QRgb background = 0;
  QRgb text = 0;
  double ratio = 1;
};
inline TextContrast textContrast(const QImage& image, QRect area) {
  area = area.intersected(image.rect());
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  TextContrast result;
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) most = it.value(), result.background = it.key();
  }
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const double ratio = contrast(it.key(), result.background);
    if (ratio > result.ratio) result.ratio = ratio, result.text = it.key();
  }
  return result;
}

}  // namespace quorvel::testing
