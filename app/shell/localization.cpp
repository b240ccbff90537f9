/*
 * Chooses the locale the application runs in and keeps the choice in QSettings. Either start or
 * setLocale must run before current gives a tag; both go through resolveLocale, so from then on
 * current is one of the supported locales.
 */
#include "shell/localization.h"

#include <QSettings>

namespace quorvel {

namespace {
constexpr auto kLocaleKey = "locale";
}

const QStringList& supportedLocales() {
  static const QStringList locales{
      QStringLiteral("en-US"), QStringLiteral("bn-IN"), QStringLiteral("en-GB"),
      QStringLiteral("fr"),    QStringLiteral("de"),    QStringLiteral("hi-IN"),
      QStringLiteral("pt"),    QStringLiteral("es-PE"), QStringLiteral("tr-TR"),
      QStringLiteral("th")};
  return locales;
}

QString fallbackLocale() { return QStringLiteral("en-US"); }

// For example, en_gb becomes en-gb and matches en-GB as a whole tag; en_AU has no such match, so
// its language en picks en-US, the first English entry in the list; ja ends at the fallback.
QString resolveLocale(const QString& tag) {
  QString normalised = tag;
  normalised.replace(QLatin1Char('_'), QLatin1Char('-'));
  for (const QString& locale : supportedLocales()) {
    if (locale.compare(normalised, Qt::CaseInsensitive) == 0) return locale;
  }
  const QString language = normalised.section(QLatin1Char('-'), 0, 0);
  for (const QString& locale : supportedLocales()) {
    if (locale.section(QLatin1Char('-'), 0, 0).compare(language, Qt::CaseInsensitive) == 0) return locale;
  }
  return fallbackLocale();
}

void Localization::start() {
  device_ = QLocale::system().name();
  device_.replace(QLatin1Char('_'), QLatin1Char('-'));
  const QSettings settings;
  const QString saved = settings.value(QLatin1String(kLocaleKey)).toString();
  current_ = resolveLocale(saved.isEmpty() ? device_ : saved);
}

void Localization::setLocale(const QString& tag) {
  current_ = resolveLocale(tag);
  QSettings settings;
  // The resolved tag is saved, not the one passed in: es is stored as es-PE.
  settings.setValue(QLatin1String(kLocaleKey), current_);
}

Localization& localization() {
  static Localization instance;
  return instance;
}

}  // namespace quorvel
