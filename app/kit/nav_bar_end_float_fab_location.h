#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace quorvel {

// Where the home page's floating action button stands: at the end side,
// floating above the bottom navigation bar, kept `margin` away from the
// window's end edge and from the bar.
struct NavBarEndFloatFabLocation {
  double margin = 0;

  // The button's top-left corner in a scaffold of `scaffold` size whose
  // bottom navigation bar is `navigationBarHeight` high; `rightToLeft` puts
  // the end side on the left.
  QPointF position(QSizeF scaffold, QSizeF button, double navigationBarHeight, bool rightToLeft = false) const {
    const double x = rightToLeft ? margin : scaffold.width() - margin - button.width();
    const double y = scaffold.height() - navigationBarHeight - margin - button.height();
    return {x, y};
  }

  QString toString() const {
    return QStringLiteral("NavBarEndFloatFabLocation(margin: ") + QString::number(margin) + QLatin1Char(')');
  }

  friend bool operator==(const NavBarEndFloatFabLocation&, const NavBarEndFloatFabLocation&) = default;
};

}  // namespace quorvel
