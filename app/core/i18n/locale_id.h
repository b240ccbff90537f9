#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace quorvel::core {

// A locale as language, optional script and optional country code.
struct LocaleId {
  QString language;
  QString script;
  QString country;

  friend bool operator==(const LocaleId&, const LocaleId&) = default;

  // "en-US", "fr", "zh-Hant-TW".
  QString toTag() const;
  // "en_US", the form kept in the preferences.
  QString toStoredForm() const;
  // From an underscore or hyphen form: one part is a language; two parts a
  // language and a country, or a language and a script when the second part
  // has four letters; three parts language, script and country. None for an
  // empty text.
  static std::optional<LocaleId> parse(const QString& text);
  static LocaleId fromQLocale(const QLocale& locale);

  // The same locale with deprecated language and region subtags replaced by
  // their preferred values ("in" becomes "id", "iw" "he", "DD" "DE").
  LocaleId canonical() const;

  // The first of `supported` that fits `candidate`: equal to it, or of the
  // same language and, where the supported locale names a country or a
  // script, the same one; else the first of the same language; else
  // `fallback`.
  static LocaleId resolve(const LocaleId& candidate, const QList<LocaleId>& supported, const LocaleId& fallback);
};

}  // namespace quorvel::core
