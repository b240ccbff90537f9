/*
 * Works out whether the desktop prefers dark and signals when that answer flips. refresh() empties
 * the collected sources, takes GTK_THEME at once, then asks the portal over D-Bus or, without a
 * session bus, the GNOME settings through gsettings. Answers land in sources_ and go through
 * update(), where resolveDark() judges all sources afresh, so they may arrive in any order.
 * generation_ ties answers to the refresh that asked for them, and the portal's change signal
 * later feeds the same path.
 */
#include "env/platform_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QJSEngine>
#include <QProcess>
#include <QStandardPaths>

namespace quorvel {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// An empty source, 0 or another number matches neither constant, and resolveDark() moves on to the
// next source.
constexpr quint32 kPortalPrefersDark = 1;
constexpr quint32 kPortalPrefersLight = 2;

// The portal wraps its value in one or two variants depending on its version.
std::optional<quint32> unwrapColorScheme(QVariant value) {
  // Peels at most three layers: a 1 inside two variants is a plain 1 after two turns.
  for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>() &&
                      value.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth) {
    value = value.value<QDBusVariant>().variant();
  }
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  // toUInt() would also turn a text such as "1" into a number, so strings are refused by type; a
  // refused value leaves the source empty rather than 0.
  if (!ok || value.metaType().id() == QMetaType::QString) return std::nullopt;
  return scheme;
}

// gsettings prints strings quoted: 'prefer-dark'.
QString unquote(QString text) {
  text = text.trimmed();
  // The length check keeps a lone quote, which is both first and last character, from counting as
  // a pair; unquoted text passes through unchanged.
  if (text.size() >= 2 && text.front() == QLatin1Char('\'') && text.back() == QLatin1Char('\'')) {
    text = text.mid(1, text.size() - 2);
  }
  return text;
}

// A theme name's variant: "Adwaita:dark" (GTK_THEME) or "Adwaita-dark" and
// "Yaru-Dark" (theme names). Only a dark variant says anything.
bool themeNameIsDark(const QString& name) {
  const QString lower = name.trimmed().toLower();
  return lower.endsWith(QLatin1String(":dark")) || lower.endsWith(QLatin1String("-dark")) ||
         lower.endsWith(QLatin1String("_dark"));
}

}  // namespace

bool PlatformAppearance::gnomeFamilyDesktop(const QString& currentDesktop) {
  // Entries must be lower case because each part is lowered before the lookup: "ubuntu:GNOME"
  // gives "ubuntu", no match, then "gnome", a match.
  static const QStringList kFamily{QStringLiteral("gnome"),  QStringLiteral("unity"),    QStringLiteral("budgie"),
                                   QStringLiteral("pantheon"), QStringLiteral("cinnamon"), QStringLiteral("x-cinnamon"),
                                   QStringLiteral("mate"),   QStringLiteral("gnome-flashback"),
                                   QStringLiteral("gnome-classic")};
  // A colon-separated list, such as "ubuntu:GNOME".
  for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (kFamily.contains(name.trimmed().toLower())) return true;
  }
  return false;
}

PlatformAppearance& PlatformAppearance::instance() {
  // The initializer runs once and includes the first refresh, so GTK_THEME is already taken into
  // account when a caller gets the reference.
  static PlatformAppearance* appearance = [] {
    auto* created = new PlatformAppearance;
    created->refresh();
    return created;
  }();
  return *appearance;
}

PlatformAppearance* PlatformAppearance::create(QQmlEngine*, QJSEngine*) {
  PlatformAppearance* appearance = &instance();
  // The object outlives every engine; QML must not take it over.
  QJSEngine::setObjectOwnership(appearance, QJSEngine::CppOwnership);
  return appearance;
}

PlatformAppearance::PlatformAppearance(QObject* parent) : QObject(parent) {}

bool PlatformAppearance::resolveDark(const AppearanceSources& sources) {
  if (sources.portalColorScheme == kPortalPrefersDark) return true;
  if (sources.portalColorScheme == kPortalPrefersLight) return false;
  // A non-blank variable ends the decision here: "Adwaita", without a dark suffix, means light
  // even if the GNOME values say dark.
  if (sources.gtkThemeVariable && !sources.gtkThemeVariable->trimmed().isEmpty()) {
    return themeNameIsDark(*sources.gtkThemeVariable);
  }
  if (sources.gnomeColorScheme) {
    const QString scheme = unquote(*sources.gnomeColorScheme);
    // A scheme that is neither of these two, such as 'default', leaves the choice to the theme
    // name below.
    if (scheme == QLatin1String("prefer-dark")) return true;
    if (scheme == QLatin1String("prefer-light")) return false;
  }
  if (sources.gnomeGtkTheme) return themeNameIsDark(unquote(*sources.gnomeGtkTheme));
  return false;
}

void PlatformAppearance::refresh() {
  // Counting up first makes replies still under way from an earlier refresh fail their generation
  // check, so they cannot refill the sources cleared next.
  ++generation_;
  sources_ = {};
  if (qEnvironmentVariableIsSet("GTK_THEME")) sources_.gtkThemeVariable = qEnvironmentVariable("GTK_THEME");
  update();
  if (QDBusConnection::sessionBus().isConnected()) {
    readPortal();
  } else {
    readGnomeSettings();
  }
}

void PlatformAppearance::readPortal() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // A failed connect leaves the flag false, so the next refresh tries to subscribe again.
  if (!portalWatched_) {
    portalWatched_ = bus.connect(kPortalService, kPortalPath, kPortalSettings,
                                 QStringLiteral("SettingChanged"), this,
                                 SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                                     QStringLiteral("Read"));
  call << kAppearanceGroup << kColorSchemeKey;
  // The call waits at most 2000 ms; a timeout arrives as an error reply, which keeps the portal
  // source empty and leads to the GNOME settings.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
  const int generation = generation_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    if (generation != generation_) return;
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (!reply.isError()) {
      sources_.portalColorScheme = unwrapColorScheme(QVariant::fromValue(reply.value()));
      update();
    }
    // No portal, or one without a preference: the desktop's own settings.
    if (sources_.portalColorScheme != kPortalPrefersDark &&
        sources_.portalColorScheme != kPortalPrefersLight) {
      readGnomeSettings();
    }
  });
}

void PlatformAppearance::readGnomeSettings() {
  // GTK_THEME outranks the GNOME settings: with it set, they could not change
  // the answer, and no process is started to read them.
  if (sources_.gtkThemeVariable && !sources_.gtkThemeVariable->trimmed().isEmpty()) return;
  // The GNOME settings only speak for a desktop of the GNOME family; in any
  // other session (or none) no process is started to read them.
  if (!gnomeFamilyDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) return;
  const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
  if (gsettings.isEmpty()) return;
  const int generation = generation_;
  // The member pointer tells which source a process fills. Both processes run side by side, and
  // each one's result is judged as soon as it is in.
  const auto read = [this, gsettings, generation](const QString& key,
                                                  std::optional<QString> AppearanceSources::*field) {
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this,
            [this, process, generation, field](int code, QProcess::ExitStatus status) {
              process->deleteLater();
              if (generation != generation_) return;
              if (status == QProcess::NormalExit && code == 0) {
                sources_.*field = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
                update();
              }
            });
    // QProcess does not emit finished when it could not start, so the object is deleted here;
    // after a crash finished still comes and does it.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) process->deleteLater();
    });
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), key});
  };
  read(QStringLiteral("color-scheme"), &AppearanceSources::gnomeColorScheme);
  read(QStringLiteral("gtk-theme"), &AppearanceSources::gnomeGtkTheme);
}

void PlatformAppearance::onPortalSettingChanged(const QString& group, const QString& key,
                                                const QDBusVariant& value) {
  if (group != kAppearanceGroup || key != kColorSchemeKey) return;
  sources_.portalColorScheme = unwrapColorScheme(QVariant::fromValue(value));
  update();
  // When the portal gives up its preference, the GNOME settings are read only if neither value is
  // held yet; otherwise update() above has already used the held ones.
  if (sources_.portalColorScheme != kPortalPrefersDark &&
      sources_.portalColorScheme != kPortalPrefersLight && !sources_.gnomeColorScheme &&
      !sources_.gnomeGtkTheme) {
    readGnomeSettings();
  }
}

void PlatformAppearance::update() {
  const bool dark = resolveDark(sources_);
  // Several sources may arrive without changing the outcome; listeners hear only of a real flip.
  if (dark == dark_) return;
  dark_ = dark;
  Q_EMIT darkChanged(dark_);
}

}  // namespace quorvel
