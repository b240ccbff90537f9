/*
 * Reads locale names into language, script and country, writes them back, and picks the supported
 * locale closest to a wanted one. parse settles the letter case, which the replacement tables and
 * the comparisons in resolve rely on; resolve compares canonical forms, so old and new subtags of
 * one language meet.
 */
#include "core/i18n/locale_id.h"

#include <QHash>
#include <QStringList>

namespace quorvel::core {

namespace {

// Replacements of the IANA language subtag registry for the subtags a
// device may still report.
const QHash<QString, QString>& languageReplacements() {
  static const QHash<QString, QString> map{
      {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
      {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
      {QStringLiteral("mo"), QStringLiteral("ro")}};
  return map;
}

const QHash<QString, QString>& regionReplacements() {
  static const QHash<QString, QString> map{
      {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
      {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
      {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")}};
  return map;
}

}  // namespace

QString LocaleId::toTag() const {
  QStringList parts{language};
  if (!script.isEmpty()) parts << script;
  if (!country.isEmpty()) parts << country;
  return parts.join(QLatin1Char('-'));
}

QString LocaleId::toStoredForm() const {
  QStringList parts{language};
  if (!script.isEmpty()) parts << script;
  if (!country.isEmpty()) parts << country;
  return parts.join(QLatin1Char('_'));
}

std::optional<LocaleId> LocaleId::parse(const QString& text) {
  QString normalised = text.trimmed();
  normalised.replace(QLatin1Char('-'), QLatin1Char('_'));
  // Empty parts are skipped, so "en__US" reads like "en_US", and a text of separators alone gives
  // none.
  const QStringList parts = normalised.split(QLatin1Char('_'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return std::nullopt;
  LocaleId id{.language = parts.at(0).toLower()};
  if (parts.size() == 2) {
    // Length decides what a second part is: "zh_hant" gives the script Hant, while "es-419" gives
    // the country 419.
    if (parts.at(1).size() == 4) {
      id.script = parts.at(1).left(1).toUpper() + parts.at(1).mid(1).toLower();
    } else {
      id.country = parts.at(1).toUpper();
    }
  } else if (parts.size() >= 3) {
    // With three parts position alone decides, so "zh-hant-tw" gives zh, Hant and TW. Parts after
    // the third are ignored.
    id.script = parts.at(1).left(1).toUpper() + parts.at(1).mid(1).toLower();
    id.country = parts.at(2).toUpper();
  }
  return id;
}

LocaleId LocaleId::fromQLocale(const QLocale& locale) {
  // QLocale::name() gives language and territory; the script only when the
  // locale's own tag names one.
  return parse(locale.bcp47Name()).value_or(LocaleId{.language = QStringLiteral("en"), .country = QStringLiteral("US")});
}

LocaleId LocaleId::canonical() const {
  LocaleId id = *this;
  // A subtag missing from the table is its own default and stays as it is. The lookup is
  // case-sensitive: lower-case languages and upper-case regions, as parse makes them.
  id.language = languageReplacements().value(language, language);
  id.country = regionReplacements().value(country, country);
  return id;
}

LocaleId LocaleId::resolve(const LocaleId& candidate, const QList<LocaleId>& supported, const LocaleId& fallback) {
  const LocaleId wanted = candidate.canonical();
  for (const LocaleId& locale : supported) {
    const LocaleId option = locale.canonical();
    // The list's own entry is returned, not its canonical form, so the caller gets a value it can
    // find in its list again.
    if (option == wanted) return locale;
    if (option.language != wanted.language) continue;
    const bool countryFits = option.country.isEmpty() || option.country == wanted.country;
    const bool scriptFits = option.script.isEmpty() || option.script == wanted.script;
    // The first fit ends the search, so list order matters: for en-US, a plain "en" placed before
    // "en-US" wins.
    if (countryFits && scriptFits) return locale;
  }
  // Second pass, by language alone: fr-CA with only fr-FR supported failed on the country above
  // and gets fr-FR here.
  for (const LocaleId& locale : supported) {
    if (locale.canonical().language == wanted.language) return locale;
  }
  return fallback;
}

}  // namespace quorvel::core
