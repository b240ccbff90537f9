#pragma once

#include <QColor>

namespace quorvel {

// The colours of one theme.
struct ThemeColors {
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface, surfaceVariant, onSurfaceVariant, outline;
  QColor pageBackground;  // also the app bar's
  QColor searchBarBackground;
  QColor navigationBarBackground, navigationBarIndicator, navigationBarLabel, navigationBarIcon;
  QColor railBackground, railSelected, railUnselectedLabel, railUnselectedIcon;
  QColor snackBarBackground, snackBarAction;
};

// The two themes, built once per run.
const ThemeColors& lightTheme();
const ThemeColors& darkTheme();

}  // namespace quorvel
