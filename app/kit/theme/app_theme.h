#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/provider_subscription.h"
#include "env/device_providers.h"
#include "kit/theme/theme_colors.h"
#include "kit/theme/type_scale.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// Whether the dark theme is in force: never when the configuration does not
// enable dark mode; otherwise the member's mode, the system's appearance for
// "system" and while the mode is not known (loading or failed).
bool isDarkThemeInForce(bool darkModeEnabled, std::optional<AppThemeMode> mode, bool systemIsDark);

// The theme the views draw with, following `appThemeModeProvider` (only when
// DARK_MODE_ENABLED is true) and switching at once when the mode changes. In
// "system" mode it follows the desktop's appearance as PlatformAppearance
// reads it, the source the window frame follows too, while the program runs.
class AppTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by the application")
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
  Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
  Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
  Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
  Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
  Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
  Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY changed)
  Q_PROPERTY(QColor navigationBarBackground READ navigationBarBackground NOTIFY changed)
  Q_PROPERTY(QColor navigationBarIndicator READ navigationBarIndicator NOTIFY changed)
  Q_PROPERTY(QColor snackBarBackground READ snackBarBackground NOTIFY changed)
  Q_PROPERTY(QColor snackBarAction READ snackBarAction NOTIFY changed)

 public:
  AppTheme(core::ProviderContainer& container, bool darkModeEnabled, QObject* parent = nullptr);

  bool dark() const { return dark_; }
  const ThemeColors& colors() const { return dark_ ? darkTheme() : lightTheme(); }
  QString fontFamily() const { return TypeScale::fontFamily(); }
  QColor primary() const { return colors().primary; }
  QColor onPrimary() const { return colors().onPrimary; }
  QColor primaryContainer() const { return colors().primaryContainer; }
  QColor onPrimaryContainer() const { return colors().onPrimaryContainer; }
  QColor errorContainer() const { return colors().errorContainer; }
  QColor onErrorContainer() const { return colors().onErrorContainer; }
  QColor surfaceVariant() const { return colors().surfaceVariant; }
  QColor surface() const { return colors().surface; }
  QColor onSurface() const { return colors().onSurface; }
  QColor onSurfaceVariant() const { return colors().onSurfaceVariant; }
  QColor outline() const { return colors().outline; }
  QColor error() const { return colors().error; }
  QColor pageBackground() const { return colors().pageBackground; }
  QColor appBarBackground() const { return colors().pageBackground; }
  QColor navigationBarBackground() const { return colors().navigationBarBackground; }
  QColor navigationBarIndicator() const { return colors().navigationBarIndicator; }
  QColor snackBarBackground() const { return colors().snackBarBackground; }
  QColor snackBarAction() const { return colors().snackBarAction; }

 Q_SIGNALS:
  void changed();

 private:
  void update();

  core::ProviderContainer& container_;
  bool darkModeEnabled_;
  bool dark_ = false;
  core::ProviderSubscription modeSubscription_;
};

}  // namespace quorvel
