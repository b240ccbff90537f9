/*
 * Chooses the language of the running application and keeps the texts for it. A requested, saved
 * or system tag is first reduced to a supported locale, then apply() loads that locale's file and
 * the fallback's, rebuilds the translator, refills the text map and sets the default QLocale.
 * start() has to run once before texts are available; later switches go through setLocale().
 */
#include "env/localization.h"

#include "core/log/log.h"

#include <QDir>
#include <QSettings>

namespace quorvel {

namespace {
// Shared by start() and setLocale(); if they used different keys, a saved choice would not be
// found again.
constexpr auto kLocaleKey = "locale";

// Every entry of supportedLocales() has to be a parsable tag, because the parse result is
// dereferenced directly.
QList<core::LocaleId> supportedIds() {
  QList<core::LocaleId> ids;
  for (const QString& tag : supportedLocales()) ids.append(*core::LocaleId::parse(tag));
  return ids;
}
}  // namespace

// The order matters to resolveLocale(): "en-AU" gets "en-US", which stands before "en-GB".
const QStringList& supportedLocales() {
  static const QStringList locales{
      QStringLiteral("en-US"), QStringLiteral("bn-IN"), QStringLiteral("en-GB"), QStringLiteral("fr"),
      QStringLiteral("de"),    QStringLiteral("hi-IN"), QStringLiteral("pt"),    QStringLiteral("es-PE"),
      QStringLiteral("tr-TR"), QStringLiteral("th")};
  return locales;
}

QString fallbackLocale() { return QStringLiteral("en-US"); }

QString resolveLocale(const QString& tag) {
  const core::LocaleId fallback = *core::LocaleId::parse(fallbackLocale());
  const auto candidate = core::LocaleId::parse(tag);
  if (!candidate) return fallbackLocale();
  return core::LocaleId::resolve(*candidate, supportedIds(), fallback).toTag();
}

Localization::Localization(QObject* parent) : QObject(parent), current_(fallbackLocale()) {}

void Localization::start(const QString& translationsDir) {
  if (!translationsDir.isEmpty()) dir_ = translationsDir;
  device_ = core::LocaleId::fromQLocale(QLocale::system()).toTag();
  const QSettings settings;
  // An empty result means nothing was saved yet, and the device locale is used instead.
  const QString saved = settings.value(QLatin1String(kLocaleKey)).toString();
  apply(resolveLocale(saved.isEmpty() ? device_ : saved));
}

void Localization::setLocale(const QString& tag) {
  const QString locale = resolveLocale(tag);
  QSettings settings;
  // Stores the resolved locale, not the requested tag: asking for "fr-CA" saves the form of "fr".
  settings.setValue(QLatin1String(kLocaleKey), core::LocaleId::parse(locale)->toStoredForm());
  apply(locale);
}

core::Translations Localization::loadTranslations(const QString& locale) const {
  if (dir_.isEmpty()) return {};
  // A file that cannot be loaded leaves an empty table, so the fallback texts still show.
  try {
    return core::Translations::fromFile(QDir(dir_).filePath(locale + QStringLiteral(".json")));
  } catch (const std::exception& error) {
    core::debugPrint(QStringLiteral("Localization: ") + QString::fromUtf8(error.what()));
    return {};
  }
}

void Localization::apply(const QString& locale) {
  const bool changed = locale != current_;
  current_ = locale;
  core::Translations own = loadTranslations(locale);
  core::Translations fallback = locale == fallbackLocale() ? own : loadTranslations(fallbackLocale());
  // Keys are gathered before the tables are moved into the translator. Duplicates are harmless, as
  // both inserts write the same text.
  QStringList keys = fallback.keys();
  keys += own.keys();
  translator_ = core::Translator(std::move(own), std::move(fallback));
  // One insertion for the whole table: inserted key by key, the map would
  // rebuild its property table for every new key.
  QVariantHash texts;
  texts.reserve(keys.size());
  for (const QString& key : keys) texts.insert(key, translator_.tr(key));
  texts_.insert(texts);
  // Dates and numbers follow the chosen language.
  QLocale::setDefault(QLocale(locale));
  // Emitted last, so handlers already see the new texts and default locale.
  if (changed) Q_EMIT localeChanged();
}

QString Localization::tr(const QString& key, const QVariantMap& args) const { return translator_.tr(key, args); }

QString Localization::plural(const QString& key, int count, const QVariantMap& args) const {
  return translator_.plural(key, count, args);
}

Localization& localization() {
  static Localization instance;
  return instance;
}

}  // namespace quorvel
