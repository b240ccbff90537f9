/*
 * Checks in tables how the desktop's dark preference is decided and which desktops count as
 * GNOME-like. The first source with a clear answer wins: portal, GTK_THEME, GNOME colour scheme,
 * GNOME theme name; with none, the result is light. Both functions get their inputs as arguments,
 * so the desktop running the tests has no say.
 */
#include "env/platform_appearance.h"

#include <gtest/gtest.h>

using quorvel::AppearanceSources;
using quorvel::PlatformAppearance;

namespace {

// A source left out of the initialiser is empty and stands for "not known".
struct AppearanceCase {
  const char* name;
  AppearanceSources sources;
  bool dark;
};

// Always gives a present value: text("") is a variable set to nothing, which differs from a source
// left unset.
std::optional<QString> text(const char* value) { return QString::fromUtf8(value); }

}  // namespace

TEST(PlatformAppearance, ResolvesTheDesktopsPreferenceFromItsSources) {
  // Most rows set a source against a weaker one that says the opposite, so a changed order shows.
  // The GNOME values keep the quotes, and once the line end, that must be ignored.
  const AppearanceCase cases[] = {
      {"nothing known is light", {}, false},
      {"portal prefers dark", {.portalColorScheme = 1u}, true},
      {"portal prefers light", {.portalColorScheme = 2u}, false},
      {"portal dark wins over a light GTK_THEME",
       {.portalColorScheme = 1u, .gtkThemeVariable = text("Adwaita")}, true},
      {"portal light wins over a dark GTK_THEME",
       {.portalColorScheme = 2u, .gtkThemeVariable = text("Adwaita:dark")}, false},
      {"portal without preference falls back to GTK_THEME",
       {.portalColorScheme = 0u, .gtkThemeVariable = text("Adwaita:dark")}, true},
      {"an unknown portal value falls back", {.portalColorScheme = 7u, .gnomeColorScheme = text("'prefer-dark'")}, true},
      {"GTK_THEME with the dark variant", {.gtkThemeVariable = text("Adwaita:dark")}, true},
      {"GTK_THEME naming a dark theme", {.gtkThemeVariable = text("Adwaita-dark")}, true},
      {"GTK_THEME in other case", {.gtkThemeVariable = text("Yaru-Dark")}, true},
      {"GTK_THEME light theme", {.gtkThemeVariable = text("Adwaita")}, false},
      {"GTK_THEME that only contains dark", {.gtkThemeVariable = text("Darkling")}, false},
      {"GTK_THEME wins over the GNOME colour scheme",
       {.gtkThemeVariable = text("Adwaita"), .gnomeColorScheme = text("'prefer-dark'")}, false},
      {"an empty GTK_THEME says nothing",
       {.gtkThemeVariable = text(""), .gnomeColorScheme = text("'prefer-dark'")}, true},
      {"GNOME prefers dark", {.gnomeColorScheme = text("'prefer-dark'\n")}, true},
      {"GNOME prefers light over a dark theme name",
       {.gnomeColorScheme = text("'prefer-light'"), .gnomeGtkTheme = text("'Adwaita-dark'")}, false},
      {"GNOME default scheme falls back to the theme name",
       {.gnomeColorScheme = text("'default'"), .gnomeGtkTheme = text("'Adwaita-dark'")}, true},
      {"GNOME default scheme with a light theme", {.gnomeColorScheme = text("'default'"), .gnomeGtkTheme = text("'Adwaita'")}, false},
      {"only a dark GNOME theme name", {.gnomeGtkTheme = text("'HighContrast-dark'")}, true},
  };
  for (const AppearanceCase& c : cases) {
    EXPECT_EQ(PlatformAppearance::resolveDark(c.sources), c.dark) << c.name;
  }
}

TEST(PlatformAppearance, ReadsTheGnomeSettingsOnlyUnderAGnomeFamilyDesktop) {
  // The value is a list split at colons, and one matching entry is enough: "ubuntu:GNOME" counts.
  // Entries are compared whole, so "GNOMEish" does not, and "::" holds only empty ones.
  const struct {
    const char* desktop;
    bool gnome;
  } cases[] = {
      {"GNOME", true},   {"ubuntu:GNOME", true}, {"Unity", true},         {"X-Cinnamon", true}, {"Budgie:GNOME", true},
      {"KDE", false},    {"XFCE", false},        {"", false},             {"::", false},        {"GNOMEish", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformAppearance::gnomeFamilyDesktop(QString::fromUtf8(c.desktop)), c.gnome) << c.desktop;
  }
}
