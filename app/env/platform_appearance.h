#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace quorvel {

// What the desktop says about its appearance, from each place it may say it.
// A source that could not be read stays empty.
struct AppearanceSources {
  // The portal's org.freedesktop.appearance color-scheme: 0 no preference,
  // 1 prefers dark, 2 prefers light.
  std::optional<quint32> portalColorScheme;
  // The GTK_THEME environment variable, e.g. "Adwaita:dark".
  std::optional<QString> gtkThemeVariable;
  // gsettings org.gnome.desktop.interface color-scheme, e.g. 'prefer-dark'.
  std::optional<QString> gnomeColorScheme;
  // gsettings org.gnome.desktop.interface gtk-theme, e.g. 'Adwaita-dark'.
  std::optional<QString> gnomeGtkTheme;
};

// The desktop's dark or light preference, for the theme's "system" mode and
// the window frame. Read from the desktop portal when a session bus has one,
// else from GTK_THEME and the GNOME settings; nothing known means light.
// Follows the portal's changes while the program runs.
class PlatformAppearance : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

 public:
  // The process's object, created on first use (on the UI thread).
  static PlatformAppearance& instance();
  static PlatformAppearance* create(QQmlEngine*, QJSEngine*);

  bool dark() const { return dark_; }
  const AppearanceSources& sources() const { return sources_; }

  // The decision over the sources: a portal answer of dark or light wins;
  // then GTK_THEME, the GNOME colour scheme and the GNOME theme name, in
  // that order, each only when it names a variant.
  static bool resolveDark(const AppearanceSources& sources);
  // Whether XDG_CURRENT_DESKTOP (a colon-separated list) names a desktop
  // that follows the GNOME interface settings; only there are they read.
  static bool gnomeFamilyDesktop(const QString& currentDesktop);

  // Reads every source again (the portal asynchronously).
  void refresh();

 Q_SIGNALS:
  void darkChanged(bool dark);

 private:
  explicit PlatformAppearance(QObject* parent = nullptr);
  void readPortal();
  void readGnomeSettings();
  void update();

 private Q_SLOTS:
  void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:

  AppearanceSources sources_;
  bool dark_ = false;
  bool portalWatched_ = false;
  int generation_ = 0;  // answers of an earlier refresh are dropped
};

}  // namespace quorvel
