/*
 * Checks the translation layer on small made-up tables first and on the real translation files
 * last. A French table with an English one behind it feeds the lookups, the filling of arguments
 * and the plural forms. Locale ids are matched against a fixed list of supported ones, and dates
 * are compared with the exact text of a few locales. The file tests then hold each language
 * against English and scan the raw text for repeated names, which a parsed table could no longer
 * show.
 */
#include "core/i18n/date_skeleton.h"
#include "core/i18n/locale_id.h"
#include "core/i18n/translator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace quorvel::core;

namespace {

// French is the current locale and English the fallback. "title" and "days" exist in both, so a
// wrong order would show; "only_english" and "zeroes" exist only in the fallback. "days" has no
// form for zero and none called "other", which the plural test relies on.
Translator makeTranslator() {
  const Translations french = Translations::fromJson(R"({
    "title": "Réglages",
    "greeting": "Bonjour {name}, {name} !",
    "days": {"one": "un jour", "many": "{x} jours"},
    "nested": {"inner": "dedans"}
  })");
  const Translations english = Translations::fromJson(R"({
    "title": "Settings",
    "only_english": "Only in English",
    "days": {"one": "a day", "many": "{x} days"},
    "zeroes": {"zero": "none", "one": "one", "other": "{x} of them"}
  })");
  return Translator(french, english);
}

}  // namespace

TEST(Translator, LooksUpTheCurrentLocaleThenTheFallbackThenTheKey) {
  const Translator translator = makeTranslator();
  EXPECT_EQ(translator.tr("title"), "Réglages");
  // A text missing in French comes from English; one missing in both comes back as its own key, so
  // the screen is never blank.
  EXPECT_EQ(translator.tr("only_english"), "Only in English");
  EXPECT_EQ(translator.tr("missing_key"), "missing_key");
  EXPECT_EQ(translator.tr("nested.inner"), "dedans");
}

TEST(Translator, FillsNamedArgumentsAndLeavesUnknownOnes) {
  const Translator translator = makeTranslator();
  EXPECT_EQ(translator.tr("greeting", {{"name", "Ana"}}), "Bonjour Ana, Ana !");
  EXPECT_EQ(translator.tr("greeting"), "Bonjour {name}, {name} !");
  // A placeholder without an argument and a lone brace stay as they are, and a number is turned
  // into text.
  EXPECT_EQ(Translator::fillArguments("{x} of {y} {", {{"x", 3}}), "3 of {y} {");
}

TEST(Translator, PicksPluralForms) {
  const Translator translator = makeTranslator();
  struct Case {
    const char* key;
    int count;
    const char* expected;
  };
  // A count of 0 uses the "zero" form where there is one ("none") and otherwise falls to "many",
  // giving "0 jours". "zeroes" is found only in the fallback, so plurals fall back as single texts
  // do.
  const Case cases[] = {
      {"days", 1, "un jour"},        {"days", 2, "2 jours"},         {"days", 0, "0 jours"},
      {"zeroes", 0, "none"},         {"zeroes", 1, "one"},           {"zeroes", 5, "5 of them"},
      {"title", 7, "Réglages"},  // a plain text serves every count
      {"nothing", 2, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.count));
    // The count chooses the form, and the same number goes in again as x to fill the text.
    EXPECT_EQ(translator.plural(c.key, c.count, {{"x", c.count}}), QString::fromUtf8(c.expected));
  }
}

TEST(Translations, RejectsFilesThatAreNotJsonObjects) {
  // Valid JSON is not enough, the top level must be an object. Broken JSON and a file that is not
  // there raise the same type of exception.
  EXPECT_THROW(Translations::fromJson("[1, 2]"), std::runtime_error);
  EXPECT_THROW(Translations::fromJson("{broken"), std::runtime_error);
  EXPECT_THROW(Translations::fromFile("/no/such/file.json"), std::runtime_error);
}

TEST(LocaleId, ResolvesAgainstTheSupportedLocales) {
  // The order matters: the first entry also serves as the fallback.
  QList<LocaleId> supported;
  for (const char* tag : {"en-US", "bn-IN", "en-GB", "fr", "de", "hi-IN", "pt", "es-PE", "tr-TR", "th"}) {
    supported.append(*LocaleId::parse(tag));
  }
  const LocaleId fallback = supported.first();
  struct Case {
    const char* candidate;
    const char* expected;
  };
  // An exact match wins over an earlier entry of the same language: en_GB gives en-GB although
  // en-US comes first. Otherwise the language decides, whether the country differs (es_MX to
  // es-PE), is missing (bn to bn-IN) or is surplus (fr_CA to fr). A language that is not supported
  // gives the fallback.
  const Case cases[] = {
      {"ja_JP", "en-US"}, {"en_AU", "en-US"}, {"es_MX", "es-PE"}, {"fr_CA", "fr"},     {"pt_BR", "pt"},
      {"en_GB", "en-GB"}, {"bn", "bn-IN"},    {"de_DD", "de"},    {"tr", "tr-TR"},     {"hi_IN", "hi-IN"},
      {"th_TH", "th"},    {"zh_Hant_TW", "en-US"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.candidate);
    EXPECT_EQ(LocaleId::resolve(*LocaleId::parse(c.candidate), supported, fallback).toTag(), c.expected);
  }
}

TEST(LocaleId, ParsesTheStoredFormsAndReplacesDeprecatedSubtags) {
  // Both separators are understood: the stored form uses underscores, the tag uses hyphens.
  EXPECT_EQ(LocaleId::parse("en_US")->toTag(), "en-US");
  EXPECT_EQ(LocaleId::parse("zh_Hant")->script, "Hant");
  EXPECT_EQ(LocaleId::parse("sr_Latn_RS")->toStoredForm(), "sr_Latn_RS");
  EXPECT_FALSE(LocaleId::parse("").has_value());
  // "in" and "iw" are the old codes for Indonesian and Hebrew, and DD was East Germany. The
  // replacement is made by canonical().
  EXPECT_EQ(LocaleId::parse("in")->canonical().language, "id");
  EXPECT_EQ(LocaleId::parse("iw_IL")->canonical().language, "he");
  EXPECT_EQ(LocaleId::parse("de_DD")->canonical().country, "DE");
}

TEST(DateSkeleton, FollowsTheLocalesOwnPatterns) {
  // A one-digit day and an hour after noon show that days are not padded and that the hour cycle
  // follows the locale.
  const QDateTime date(QDate(2026, 3, 5), QTime(14, 7));
  EXPECT_EQ(formatSkeleton(date, "MMMd", QLocale("en_US")), "Mar 5");
  EXPECT_EQ(formatSkeleton(date, "yMMMd", QLocale("en_US")), "Mar 5, 2026");
  EXPECT_EQ(formatSkeleton(date, "MMMd", QLocale("de")), "5. März");
  // The gap before PM is U+202F, a narrow no-break space, which looks like a plain space but does
  // not compare equal to one.
  EXPECT_EQ(formatSkeleton(date, "jm", QLocale("en_US")), QString::fromUtf8("2:07\u202fPM"));
  EXPECT_EQ(formatSkeleton(date, "jm", QLocale("fr")), "14:07");
}

TEST(TranslationFiles, EveryLocaleHoldsItsOwnTextForEveryKey) {
  const QDir dir(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
  const Translations english = Translations::fromFile(dir.filePath("en-US.json"));
  // With an empty English table the loops below would have nothing to compare.
  ASSERT_FALSE(english.isEmpty());
  for (const char* locale : {"bn-IN", "en-GB", "fr", "de", "hi-IN", "pt", "es-PE", "tr-TR", "th"}) {
    SCOPED_TRACE(locale);
    const Translations own = Translations::fromFile(dir.filePath(QString::fromLatin1(locale) + ".json"));
    // The sets must match both ways: a key left over in one language fails just like a missing
    // one.
    EXPECT_EQ(own.keys(), english.keys());
    // Outside English, a text equal to the English one is an untranslated text,
    // except for the words these languages share with English.
    if (QByteArray(locale).startsWith("en")) continue;
    // Country names are often spelt alike across these languages, so they are
    // judged as a list: a list copied from English would match it throughout.
    static const QSet<QString> shared{"Hindi", "Bengali", "No"};
    const QString countryPrefix = QStringLiteral("2_2_country_list_authentication_countryName_");
    int countries = 0;
    int countriesAsInEnglish = 0;
    for (const QString& key : english.keys()) {
      const QString text = *own.text(key);
      if (key.startsWith(countryPrefix)) {
        ++countries;
        // Counted and not failed at once, as a single country may rightly have the same name in
        // both languages.
        if (text == *english.text(key)) ++countriesAsInEnglish;
        continue;
      }
      EXPECT_FALSE(text == *english.text(key) && !shared.contains(text)) << key.toStdString();
      // A translation that loses {x} would show its sentence without the number.
      if (english.text(key)->contains("{x}")) EXPECT_TRUE(text.contains("{x}")) << key.toStdString();
    }
    // The comparison is strict, so it also fails when no key has the country prefix (0 < 0), for
    // example after the keys were renamed.
    EXPECT_LT(countriesAsInEnglish, countries / 2) << "country names look untranslated";
  }
}

// A key written twice in one file loses one of its texts without a word from
// the JSON reader (the last one wins), so the files are read for names here.
TEST(TranslationFiles, EveryFileNamesEachKeyOnce) {
  const QDir dir(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  // With the multiline option ^ matches after every line break, so a key is seen only when it
  // starts its line. Plural forms written on the same line as their key are passed over, and so do
  // not count as repeats. The inner group steps over escaped quotes.
  static const QRegularExpression keyAtLineStart(QString::fromLatin1(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*:)re"),
                                                 QRegularExpression::MultilineOption);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> seen;
    for (const QRegularExpressionMatch& match : keyAtLineStart.globalMatch(QString::fromUtf8(file.readAll()))) {
      const QString key = match.captured(1);
      EXPECT_FALSE(seen.contains(key)) << key.toStdString();
      seen.insert(key);
    }
    // Guards the pattern itself: a file with all its keys on one line would yield at most one
    // match and pass the check above without being examined.
    EXPECT_GT(seen.size(), 100);
  }
}
