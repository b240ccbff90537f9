/*
 * Checks the country table and the functions that read it, then the rules for typed phone numbers.
 * The table tests fix its size, its order and its repeated codes, on which region lookup and
 * search depend. The phone tests chain two trimming steps as sign-up does, sign-in using just the
 * first, and then check when an entry is long enough.
 */
#include "features/account/country.h"

#include "data/services/auth_service.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quorvel {
namespace {

TEST(CountryList, HoldsEveryRowInItsFixedOrder) {
  const QList<Country>& list = countryList();
  ASSERT_EQ(list.size(), 224);
  EXPECT_EQ(list[0].isoCode, "US");
  EXPECT_EQ(list[1].isoCode, "GB");
  EXPECT_EQ(list.last().isoCode, "ZW");
  // After the two leading rows the list is sorted by the key's suffix.
  for (qsizetype i = 3; i < list.size(); ++i) {
    // Starting at 3 makes rows 2 and 3 the first pair, which leaves the leading US and GB rows
    // out. Equal neighbours pass.
    EXPECT_LE(list[i - 1].nameKey, list[i].nameKey) << list[i].isoCode.toStdString();
  }
  EXPECT_EQ(list[0].nameKey, "2_2_country_list_authentication_countryName_united_states");
  EXPECT_EQ(list[0].flag, QString::fromUtf8("\U0001F1FA\U0001F1F8"));
  EXPECT_EQ(defaultCountry(), list[0]);
}

// Neither code identifies a row by itself: DO has three dial codes, and +1 belongs to both US and
// CA.
TEST(CountryList, SharedAndRepeatedCodes) {
  QStringList dominican;
  QSet<QString> plusOne;
  for (const Country& row : countryList()) {
    if (row.isoCode == "DO") dominican << row.dialCode;
    if (row.dialCode == "+1") plusOne << row.isoCode;
  }
  EXPECT_EQ(dominican, (QStringList{"+1-809", "+1-829", "+1-849"}));
  EXPECT_EQ(plusOne, (QSet<QString>{"US", "CA"}));
}

// DO has three rows and gets the first, +1-809. BU, like ZR, is a withdrawn code and must lead to
// its successor's row.
TEST(CountryForRegion, MapsTheDeviceRegion) {
  struct Case {
    const char* region;
    const char* dialCode;
  };
  const Case cases[] = {
      {"", "+1"},    {"AQ", "+1"},   // no region, or one missing from the table
      {"ZR", "+243"}, {"zr", "+243"},  // deprecated code, and case ignored
      {"DO", "+1-809"}, {"de", "+49"}, {"GB", "+44"}, {"BU", "+95"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countryForRegion(QString::fromLatin1(c.region)).dialCode, QString::fromLatin1(c.dialCode)) << c.region;
  }
}

TEST(CountrySearch, MatchesKeyAndDialCodeOnly) {
  auto codes = [](const QString& query) {
    QStringList found;
    for (const Country& row : filterCountries(query)) found << row.isoCode + row.dialCode;
    return found;
  };
  EXPECT_EQ(codes("germany"), QStringList{"DE+49"});
  EXPECT_EQ(codes("GERMANY"), QStringList{"DE+49"});
  EXPECT_EQ(codes("+44"), QStringList{"GB+44"});
  // The word is part of the key prefix, so it matches all rows, just as an empty query does.
  EXPECT_EQ(filterCountries("country").size(), 224);
  EXPECT_EQ(filterCountries("").size(), 224);
  EXPECT_TRUE(filterCountries(QString::fromUtf8("Deutschland")).isEmpty());
  const QStringList plusOneEight = codes("+1-8");
  for (const char* expected : {"DO+1-809", "DO+1-829", "DO+1-849", "JM+1-876", "KN+1-869", "TT+1-868"}) {
    EXPECT_TRUE(plusOneEight.contains(QString::fromLatin1(expected))) << expected;
  }
  // The region code in front holds no plus sign, so a match here must come from the dial code.
  for (const QString& found : plusOneEight) EXPECT_TRUE(found.contains("+1-8")) << found.toStdString();
}

// Each step drops at most one zero. With +44, 00771 becomes 0771 for sign-in and 771 for sign-up,
// while +49 stops at 0771.
TEST(PhoneRules, SignInAndSignUpNumbers) {
  struct Case {
    const char* dialCode;
    const char* typed;
    const char* signIn;  // trimLeadingZero
    const char* signUp;  // then the "+44" trunk rule
  };
  const Case cases[] = {
      {"+44", "0771", "771", "771"},
      {"+44", "00771", "0771", "771"},
      {"+49", "00771", "0771", "0771"},
      {"+1", "5550100", "5550100", "5550100"},
      {"+44", "0000", "000", "00"},
  };
  for (const Case& c : cases) {
    const QString signIn = trimLeadingZero(QString::fromLatin1(c.typed));
    EXPECT_EQ(signIn, QString::fromLatin1(c.signIn)) << c.typed;
    EXPECT_EQ(applyUkTrunkRule(QString::fromLatin1(c.dialCode), signIn), QString::fromLatin1(c.signUp)) << c.typed;
  }
}

// Length is counted in characters of any kind, so "ab -" passes with four and 555 fails with
// three.
TEST(PhoneRules, NextNeedsACodeAndFourCharacters) {
  EXPECT_FALSE(isPhoneEntryComplete("+1", "555"));
  EXPECT_TRUE(isPhoneEntryComplete("+1", "5555"));
  EXPECT_TRUE(isPhoneEntryComplete("+1", "0000"));
  EXPECT_TRUE(isPhoneEntryComplete("+1", "ab -"));
  EXPECT_FALSE(isPhoneEntryComplete("", "5550100"));
}

}  // namespace
}  // namespace quorvel
