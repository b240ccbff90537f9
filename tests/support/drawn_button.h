#pragma once

// How a filled button looks in a grab of its window: the colour it is filled
// with, what shows at its corner, and whether its label is drawn in the colour
// for text on that fill. The application's own buttons are rounded and take
// both colours from the theme; the toolkit's stock buttons are square and
// grey (or a plain rectangle of the palette's colour).

#include <QColor>
#include <QImage>
#include <QQuickItem>

#include <algorithm>
#include <cstdlib>

namespace quorvel::testing {

// The largest difference of one colour channel.
inline int colourDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct DrawnButton {
  QRgb fill = 0;    // just inside its start edge, halfway down
  QRgb corner = 0;  // one pixel in from its top-left corner
  // The pixel of its middle that is closest to `labelColour`.
  int labelDistance = 255;
};

inline DrawnButton drawnButton(const QImage& image, const QQuickItem* button, QColor labelColour) {
  DrawnButton seen;
  const QRect box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height())).toAlignedRect();
  const qreal ratio = image.devicePixelRatio();
  auto at = [&](int x, int y) { return image.pixel(QPoint(int(x * ratio), int(y * ratio))) | 0xFF000000u; };
  seen.fill = at(box.left() + 6, box.center().y());
  seen.corner = at(box.left() + 1, box.top() + 1);
  for (int y = box.top() + box.height() / 4; y < box.bottom() - box.height() / 4; ++y) {
    for (int x = box.left() + 12; x < box.right() - 12; ++x) {
      seen.labelDistance = std::min(seen.labelDistance, colourDistance(at(x, y), labelColour.rgb()));
    }
  }
  return seen;
}

}  // namespace quorvel::testing
