/*
 * Folds the configuration switch, the chosen mode and the system's appearance into one dark flag.
 * With dark mode enabled, a change in either source runs update(), which reads both afresh.
 * Listeners hear changed() only when the flag flips.
 */
#include "kit/theme/app_theme.h"

#include "env/platform_appearance.h"

namespace quorvel {

bool isDarkThemeInForce(bool darkModeEnabled, std::optional<AppThemeMode> mode, bool systemIsDark) {
  if (!darkModeEnabled) return false;
  switch (mode.value_or(AppThemeMode::system)) {
    case AppThemeMode::light:
      return false;
    case AppThemeMode::dark:
      return true;
    case AppThemeMode::system:
      return systemIsDark;
  }
  return false;
}

AppTheme::AppTheme(core::ProviderContainer& container, bool darkModeEnabled, QObject* parent)
    : QObject(parent), container_(container), darkModeEnabled_(darkModeEnabled) {
  if (darkModeEnabled_) {
    modeSubscription_ = container_.listen(
        appThemeModeProvider, [this](const auto*, const auto&) { update(); }, true);
    connect(&PlatformAppearance::instance(), &PlatformAppearance::darkChanged, this, &AppTheme::update);
  }
  // With dark mode disabled this is the only call; dark_ starts false, so a light result emits
  // nothing.
  update();
}

void AppTheme::update() {
  std::optional<AppThemeMode> mode;
  if (darkModeEnabled_) mode = container_.read(appThemeModeProvider).valueOrNull();
  const bool dark = isDarkThemeInForce(darkModeEnabled_, mode, PlatformAppearance::instance().dark());
  // Going from system to dark on a dark desktop stops here, sparing a redraw.
  if (dark == dark_) return;
  dark_ = dark;
  Q_EMIT changed();
}

}  // namespace quorvel
