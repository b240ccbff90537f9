#include "kit/theme/control_style.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>

// The style module's QML files are linked into the application.
Q_IMPORT_QML_PLUGIN(QuorvelStylePlugin)

namespace quorvel {

namespace {
// Labels of the controls are small text: 4.5 : 1 is the guidelines' minimum.
constexpr double kLabelContrast = 4.5;

double luminance(const QColor& color) {
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const QColor rgb = color.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}
}  // namespace

void useAppControlsStyle() { QQuickStyle::setStyle(QStringLiteral("QuorvelStyle")); }

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableShade(const QColor& color, const QList<QColor>& backgrounds, double ratio, bool lighten) {
  auto readable = [&](const QColor& c) {
    return std::all_of(backgrounds.begin(), backgrounds.end(),
                       [&](const QColor& background) { return contrastRatio(c, background) >= ratio; });
  };
  float h = 0, s = 0, l = 0, a = 1;
  color.getHslF(&h, &s, &l, &a);
  QColor shade = color;
  // Small steps of lightness keep the hue and stop at the first shade that reads.
  for (int step = 0; step < 100 && !readable(shade); ++step) {
    l = std::clamp(l + (lighten ? 0.01f : -0.01f), 0.0f, 1.0f);
    shade = QColor::fromHslF(h, s, l, a);
  }
  return shade;
}

ControlStyle::ControlStyle(QObject* parent) : QObject(parent) {}

void ControlStyle::setTheme(AppTheme* theme) {
  if (theme_ == theme) return;
  QObject::disconnect(themeConnection_);
  theme_ = theme;
  if (theme) {
    themeConnection_ = connect(theme, &AppTheme::changed, this, &ControlStyle::changed);
    connect(theme, &QObject::destroyed, this, &ControlStyle::changed, Qt::UniqueConnection);
  }
  Q_EMIT changed();
}

QColor ControlStyle::filled() const {
  // The primary colour, deepened away from its label until the label reads.
  const bool lighten = luminance(colors().onPrimary) < luminance(colors().primary);
  return readableShade(colors().primary, {colors().onPrimary}, kLabelContrast, lighten);
}

QColor ControlStyle::textButton() const {
  // Text buttons stand on the page and on sheets and dialogs.
  return readableShade(colors().primary, {colors().pageBackground, colors().surface}, kLabelContrast, dark());
}

QColor ControlStyle::disabledFill() const {
  QColor c = colors().onSurface;
  c.setAlphaF(0.12f);
  return c;
}

QColor ControlStyle::disabledText() const {
  QColor c = colors().onSurface;
  c.setAlphaF(0.38f);
  return c;
}

}  // namespace quorvel
