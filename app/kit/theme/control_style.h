#pragma once

#include "kit/theme/app_theme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quorvel {

// Chooses the application's own look for the toolkit's controls (Button,
// TextField, TabButton, ComboBox, CheckBox, Switch): the "QuorvelStyle"
// module, which draws them in the theme's colours. Call it once, before the
// first engine loads a view that imports QtQuick.Controls.
void useAppControlsStyle();

// The nearest shade of `color`'s hue, darker or (with `lighten`) lighter,
// that reaches `ratio` against every one of `backgrounds`; `color` itself
// when it already does.
QColor readableShade(const QColor& color, const QList<QColor>& backgrounds, double ratio, bool lighten);

// The contrast ratio of two colours, as the web's accessibility guidelines
// define it.
double contrastRatio(const QColor& a, const QColor& b);

// The colours the controls of the application's style draw with, taken from
// the theme in force (the light theme until the shell sets one). One per
// engine; the shell points it at its theme.
class ControlStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(AppTheme* theme READ theme WRITE setTheme NOTIFY changed)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  // The filled button of `highlighted`, and its label.
  Q_PROPERTY(QColor filled READ filled NOTIFY changed)
  Q_PROPERTY(QColor onFilled READ onFilled NOTIFY changed)
  // The tonal button every other button is, and its label.
  Q_PROPERTY(QColor tonal READ tonal NOTIFY changed)
  Q_PROPERTY(QColor onTonal READ onTonal NOTIFY changed)
  // The label of a text (flat) button, and of the current tab: the primary
  // colour, deepened where the page and surface would leave it faint.
  Q_PROPERTY(QColor textButton READ textButton NOTIFY changed)
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
  // Disabled controls: a faint fill and a dimmed label, as the theme's
  // on-surface colour at 12 % and 38 %.
  Q_PROPERTY(QColor disabledFill READ disabledFill NOTIFY changed)
  Q_PROPERTY(QColor disabledText READ disabledText NOTIFY changed)
  // The ring around the control that has the keyboard focus.
  Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)

 public:
  explicit ControlStyle(QObject* parent = nullptr);

  static ControlStyle* create(QQmlEngine*, QJSEngine*) { return new ControlStyle; }

  AppTheme* theme() const { return theme_; }
  void setTheme(AppTheme* theme);

  bool dark() const { return theme_ && theme_->dark(); }
  QString fontFamily() const { return TypeScale::fontFamily(); }
  QColor filled() const;
  QColor onFilled() const { return colors().onPrimary; }
  QColor tonal() const { return colors().secondaryContainer; }
  QColor onTonal() const { return colors().onSecondaryContainer; }
  QColor textButton() const;
  QColor primary() const { return colors().primary; }
  QColor surface() const { return colors().surface; }
  QColor onSurface() const { return colors().onSurface; }
  QColor onSurfaceVariant() const { return colors().onSurfaceVariant; }
  QColor surfaceVariant() const { return colors().surfaceVariant; }
  QColor outline() const { return colors().outline; }
  QColor error() const { return colors().error; }
  QColor disabledFill() const;
  QColor disabledText() const;
  QColor focusRing() const { return textButton(); }

 Q_SIGNALS:
  void changed();

 private:
  const ThemeColors& colors() const { return theme_ ? theme_->colors() : lightTheme(); }

  QPointer<AppTheme> theme_;
  QMetaObject::Connection themeConnection_;
};

}  // namespace quorvel
