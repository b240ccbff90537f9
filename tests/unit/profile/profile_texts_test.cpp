// The pieces of the profile pages that need no server: the link sentences of
// the deletion pages, the location suggestions, and the profile as the pages
// read it.

#include "features/profile/location_suggestions.h"
#include "features/profile/profile_edit_states.h"
#include "features/profile/profile_view_data.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Joins the runs into one string, writing a link as <text|target>, so that a case can state its
// text, its links and their order in a single literal.
QString runsText(const QVariantList& runs) {
  QStringList parts;
  for (const QVariant& run : runs) {
    const QVariantMap map = run.toMap();
    // A run without a "link" entry reads as an empty string here and is treated as plain text.
    const QString link = map.value(QStringLiteral("link")).toString();
    parts.append(link.isEmpty() ? map.value(QStringLiteral("text")).toString()
                                : QLatin1Char('<') + map.value(QStringLiteral("text")).toString() + QLatin1Char('|') +
                                      link + QLatin1Char('>'));
  }
  return parts.join(QString());
}

// With privacy set, a link to any target other than PrivacyLink disappears together with its text,
// so " and [terms](TermsLink)." leaves " and .". The target is compared with its case, which is
// why "privacylink" is dropped too. Without privacy, unknown targets such as "Other" are kept. A
// bracket that is never closed stays in the text as it was typed.
TEST(ProfileLinkSentence, CutsLinksOutOfTheTextAndDropsForeignTargetsOfThePrivacySentence) {
  struct Case {
    const char* text;
    bool privacy;
    const char* expected;
  };
  const Case cases[] = {
      {"Read our [FAQ](FAQLink) first.", false, "Read our <FAQ|FAQLink> first."},
      {"No links at all", false, "No links at all"},
      {"[a](FAQLink)[b](Other)", false, "<a|FAQLink><b|Other>"},
      // Shortest matches: two links in one sentence stay two.
      {"See [one](FAQLink) and [two](FAQLink).", false, "See <one|FAQLink> and <two|FAQLink>."},
      {"Our [policy](PrivacyLink) and [terms](TermsLink).", true, "Our <policy|PrivacyLink> and ."},
      {"[Policy](privacylink)", true, ""},
      {"Broken [link(PrivacyLink)", true, "Broken [link(PrivacyLink)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(runsText(ProfileDeleteState::linkRuns(QString::fromUtf8(c.text), c.privacy)), QString::fromUtf8(c.expected));
  }
}

// The calls build on each other: shown and rows carry over from one to the next, so their order
// matters.
TEST(ProfileLocationSuggestions, KeepTheRowsOfASupersededSearchAndSayWhenNothingIsFound) {
  QList<LocationModel> shown;
  QVariantList rows;
  const QList<LocationModel> places{LocationModel{.id = 1, .address = QStringLiteral("Lima, Peru")},
                                    LocationModel{.id = std::nullopt, .address = QStringLiteral("Lagos, Nigeria")}};
  EXPECT_TRUE(applyLocationSuggestions(places, QStringLiteral("L"), shown, rows, QStringLiteral("none")));
  ASSERT_EQ(rows.size(), 2);
  // The index is the place's position in the list, not its id, so the second place has a usable
  // row although its id is missing.
  EXPECT_EQ(rows.at(1).toMap().value(QStringLiteral("index")).toInt(), 1);
  // Replaced by a newer search: the rows stay.
  EXPECT_FALSE(applyLocationSuggestions(std::nullopt, QStringLiteral("Li"), shown, rows, QStringLiteral("none")));
  EXPECT_EQ(rows.size(), 2);
  // Nothing for a text: one row that cannot be chosen.
  EXPECT_TRUE(applyLocationSuggestions(QList<LocationModel>{}, QStringLiteral("Zz"), shown, rows, QStringLiteral("none")));
  ASSERT_EQ(rows.size(), 1);
  // The -1 marks the row that only carries the "none" message. The shown places are cleared with
  // it, so no index can point into the earlier results.
  EXPECT_EQ(rows.first().toMap().value(QStringLiteral("index")).toInt(), -1);
  EXPECT_TRUE(shown.isEmpty());
  // An empty text with no places shows no rows.
  EXPECT_TRUE(applyLocationSuggestions(QList<LocationModel>{}, QString(), shown, rows, QStringLiteral("none")));
  EXPECT_TRUE(rows.isEmpty());
}

// An address and a country are not enough: without a location id the country comes out empty, and
// setting the id alone makes it appear.
TEST(ProfileViewData, ShowsTheCountryOnlyWithALocationId) {
  ProfileModel profile{.id = QStringLiteral("p"),
                       .fullName = QStringLiteral("Ada"),
                       .locationAddress = QStringLiteral("Lima, Peru"),
                       .locationCountry = QStringLiteral("Peru")};
  EXPECT_EQ(profileViewData(profile).value(QStringLiteral("country")).toString(), QString());
  EXPECT_FALSE(profileViewData(profile).value(QStringLiteral("hasInvitor")).toBool());
  profile = profile.with(&ProfileModel::locationId, std::optional<qint64>(104));
  EXPECT_EQ(profileViewData(profile).value(QStringLiteral("country")).toString(), QStringLiteral("Peru"));
}

}  // namespace
}  // namespace quorvel
