/*
 * Runs the news rules on fixed inputs: how a region and topic become a feed key and a query, how
 * region summaries are read from JSON or computed from a list of stories, and what a viewer token
 * looks like. Stories are dated relative to one fixed instant, which is also passed in as the
 * current time, so the day, week and month limits do not depend on the clock.
 */
#include "data/models/news_feed_key.h"
#include "data/models/region_option.h"
#include "data/models/region_summary_model.h"
#include "data/services/news_remote_repository.h"
#include "data/services/news_service.h"
#include "data/services/region_summary_service.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Text that does not parse to an object gives an empty object, so a typo in a test's JSON shows up
// as missing fields and not as a parse error.
QJsonObject newsJson(const char* json) { return QJsonDocument::fromJson(json).object(); }

const QDateTime kNewsNow(QDate(2025, 6, 2), QTime(12, 0), Qt::UTC);

// Without hoursAgo the story keeps no creation time, which is how the undated cases are made. A
// negative value puts the story after kNewsNow.
NewsStoryModel newsStoryAt(const QString& id, std::optional<qint64> hoursAgo, std::optional<QString> country = {},
                       std::optional<QString> iso = {}) {
  NewsStoryModel story{.id = id, .region = country, .regionIso = iso};
  // 24 hours ago becomes -86400 seconds, and -2 becomes +7200, two hours in the future.
  if (hoursAgo) story = story.with(&NewsStoryModel::postCreatedAt, kNewsNow.addSecs(-*hoursAgo * 3600));
  return story;
}

TEST(NewsFeedKey, IsAllOrTheTopicFollowedByTheRegion) {
  // The arguments are region, then topic, while the key puts the topic first. "all" takes the
  // topic's place only when the topic is absent, so a region alone still gives
  // "all|region:africa".
  EXPECT_EQ(feedKeyOf(std::nullopt, std::nullopt), QStringLiteral("all"));
  EXPECT_EQ(feedKeyOf(QStringLiteral("africa"), std::nullopt), QStringLiteral("all|region:africa"));
  EXPECT_EQ(feedKeyOf(std::nullopt, QStringLiteral("healing")), QStringLiteral("topic:healing"));
  EXPECT_EQ(feedKeyOf(QStringLiteral("asia"), QStringLiteral("youth")), QStringLiteral("topic:youth|region:asia"));
  EXPECT_EQ(feedKeyOf(QString(), QString()), QStringLiteral("topic:|region:")) << "empty values are used as they are";
  // The prayers feed needs a key of its own, or it would be mixed up with the unfiltered news feed
  // wherever feeds are told apart by key.
  EXPECT_NE(feedKeyOf(std::nullopt, std::nullopt), prayersFeedKey());
}

TEST(NewsStoriesQuery, SendsPageOnlyBeyondTheFirst) {
  using Query = QList<core::HttpClient::QueryItem>;
  EXPECT_EQ(NewsRemoteRepository::storiesQuery(1, std::nullopt, std::nullopt), Query());
  // The comparison is between lists, so the order page, topic, region is part of what is checked.
  EXPECT_EQ(NewsRemoteRepository::storiesQuery(2, QStringLiteral("europe"), QStringLiteral("refugees")),
            (Query{{"page", "2"}, {"topic", "refugees"}, {"region", "europe"}}));
}

// A missing week count is not the same as a week count of zero. With 4 stories this month, a week
// given as 0 shows the month, a week left out does not, and a month of 0 is never shown.
TEST(RegionSummaryModelJson, ShowsTheMonthOnlyWhenTheWeekIsGivenAsZero) {
  struct Case {
    const char* json;
    bool showMonth;
  } cases[] = {
      {R"({"slug": "africa", "stories_this_week": 0, "stories_this_month": 4})", true},
      {R"({"slug": "africa", "stories_this_month": 4})", false},
      {R"({"slug": "africa", "stories_this_week": 1, "stories_this_month": 4})", false},
      {R"({"slug": "africa", "stories_this_week": 0, "stories_this_month": 0})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RegionSummaryModel::fromJson(newsJson(c.json)).showMonth(), c.showMonth) << c.json;
}

TEST(RegionSummaryModelJson, DropsCountriesWithoutNameAndReadsTheLatestStory) {
  const RegionSummaryModel summary = RegionSummaryModel::fromJson(newsJson(R"({
    "name": "Asia", "slug": "asia", "live": true, "prayers_recent": 7.9,
    "active_countries": [{"name": "Nepal", "iso": "NP"}, 3, {"name": ""}, {"iso": "IN"}],
    "latest": {"id": "s1", "headline": "Camp"}})"));
  EXPECT_TRUE(summary.live());
  // The fraction is cut off, not rounded: 7.9 reads as 7.
  EXPECT_EQ(summary.prayersRecent(), 7);
  // Of the four entries only Nepal has a name: the bare number, the empty name and the entry with
  // just an iso are all dropped without failing the whole summary.
  EXPECT_EQ(summary.activeCountries(), (QList<RegionModel>{{.name = "Nepal", .iso = "NP"}}));
  ASSERT_TRUE(summary.latest());
  EXPECT_EQ(summary.latest()->headline(), QStringLiteral("Camp"));
  // A latest value that is not an object counts as no story, while an object without an id throws.
  // Callers have to be ready for the exception.
  EXPECT_FALSE(RegionSummaryModel::fromJson(newsJson(R"({"latest": "s1"})")).latest());
  EXPECT_THROW(RegionSummaryModel::fromJson(newsJson(R"({"latest": {"headline": "no id"}})")), std::exception);
}

TEST(RegionOptions, TheBuiltInContinentsInTheirOrder) {
  QStringList slugs;
  for (const RegionOption& option : RegionOption::builtIn()) slugs.append(option.slug());
  EXPECT_EQ(slugs, (QStringList{"africa", "asia", "europe", "north-america", "south-america", "oceania"}));
  EXPECT_EQ(RegionOption::builtIn().at(3).name(), QStringLiteral("North America"));
}

// At 10 and 20 days old, both stories miss the week and fall within the month. The one of 40 days
// falls outside both, so its 100 prayers must not reach the sum: 4 + 6 = 10 prayers and 1 + 2 = 3
// praises.
TEST(LocalRegionSummary, StoriesOfTenAndTwentyDaysShowTheMonthAndSumTheirReactions) {
  const NewsStoryModel older =
      newsStoryAt("a", 20 * 24).with(&NewsStoryModel::prayerCount, 4).with(&NewsStoryModel::praiseCount, 1);
  const NewsStoryModel newer =
      newsStoryAt("b", 10 * 24).with(&NewsStoryModel::prayerCount, 6).with(&NewsStoryModel::praiseCount, 2);
  const NewsStoryModel ancient = newsStoryAt("c", 40 * 24).with(&NewsStoryModel::prayerCount, 100);
  const RegionSummaryModel summary =
      RegionSummaryService::computeLocalSummary("Africa", "africa", {older, ancient, newer}, {}, kNewsNow);
  EXPECT_EQ(summary.storiesThisWeek(), 0);
  EXPECT_EQ(summary.storiesThisMonth(), 2);
  EXPECT_TRUE(summary.showMonth());
  EXPECT_EQ(summary.prayersRecent(), 10);
  EXPECT_EQ(summary.praisesRecent(), 3);
  ASSERT_TRUE(summary.latest());
  // The newest story stands last in the list passed in, so the latest is found by time and not by
  // position.
  EXPECT_EQ(summary.latest()->id(), QStringLiteral("b"));
  EXPECT_FALSE(summary.live());

  // The counts of the linked posts win over the cached ones.
  const RegionSummaryModel overridden = RegionSummaryService::computeLocalSummary(
      "Africa", "africa", {older, newer}, {{"b", PostCountOverride{.praises = 9, .prayers = 20}}}, kNewsNow);
  // The override replaces the counts of "b" and leaves "a" with its own: 4 + 20 = 24 prayers, and
  // 1 + 9 = 10 praises in the next check.
  EXPECT_EQ(overridden.prayersRecent(), 24);
  EXPECT_EQ(overridden.praisesRecent(), 10);
}

// A story dated slightly in the future still counts as live, which covers a clock that runs
// behind, while an undated story never makes a region live.
TEST(LocalRegionSummary, IsLiveUnderTwentyFourHours) {
  struct Case {
    std::optional<qint64> hoursAgo;
    bool live;
  } cases[] = {{23, true}, {25, false}, {-2, true}, {std::nullopt, false}};
  for (const Case& c : cases) {
    const RegionSummaryModel summary =
        RegionSummaryService::computeLocalSummary("Asia", "asia", {newsStoryAt("s", c.hoursAgo)}, {}, kNewsNow);
    // An undated case is printed as -1 in the failure message.
    EXPECT_EQ(summary.live(), c.live) << (c.hoursAgo ? *c.hoursAgo : -1);
  }
  const RegionSummaryModel empty = RegionSummaryService::computeLocalSummary("Asia", "asia", {}, {}, kNewsNow);
  EXPECT_FALSE(empty.live() || empty.latest() || empty.showMonth());
}

TEST(LocalRegionSummary, KeepsEightCountriesNewestFirstAndTheNewestIso) {
  QList<NewsStoryModel> stories;
  // Country 0 is one hour old and Country 8 nine hours old. With a limit of eight, Country 8 is
  // the one that has to fall out.
  for (int n = 0; n < 9; ++n) stories.append(newsStoryAt(QString::number(n), n + 1, QStringLiteral("Country %1").arg(n)));
  // Undisclosed stories name no country; the newer of two isos wins.
  stories.append(newsStoryAt("hidden", 0, QStringLiteral("Hidden")).with(&NewsStoryModel::regionUndisclosed, true));
  stories.append(newsStoryAt("old-iso", 30, QStringLiteral("Country 0"), QStringLiteral("XX")));
  // Country 0 now has the iso "C0" on its story of one hour ago and "XX" on the one of 30 hours
  // ago, so "C0" is expected.
  stories[0] = stories[0].with(&NewsStoryModel::regionIso, std::optional<QString>(QStringLiteral("C0")));
  const RegionSummaryModel summary = RegionSummaryService::computeLocalSummary("Asia", "asia", stories, {}, kNewsNow);
  ASSERT_EQ(summary.activeCountries().size(), 8);
  EXPECT_EQ(summary.activeCountries().first(), (RegionModel{.name = "Country 0", .iso = "C0"}));
  EXPECT_EQ(summary.activeCountries().last().name(), QStringLiteral("Country 7"));
  for (const RegionModel& country : summary.activeCountries()) EXPECT_NE(country.name(), QStringLiteral("Hidden"));
  EXPECT_EQ(summary.latest()->id(), QStringLiteral("hidden")) << "the newest story is still the latest";
}

// Stories of the month are a fallback, used only when the week has none, and the two are not
// mixed. Undated stories are left out either way, and a story of 31 days is too old for both.
TEST(RecentStories, TheWeekOrElseTheMonth) {
  const QList<NewsStoryModel> mixed{newsStoryAt("week", 24), newsStoryAt("month", 20 * 24), newsStoryAt("none", std::nullopt)};
  QStringList ids;
  for (const NewsStoryModel& s : RegionSummaryService::recentStories(mixed, kNewsNow)) ids.append(s.id());
  EXPECT_EQ(ids, QStringList{"week"});
  ids.clear();
  for (const NewsStoryModel& s : RegionSummaryService::recentStories({mixed.at(1), mixed.at(2)}, kNewsNow)) ids.append(s.id());
  EXPECT_EQ(ids, QStringList{"month"});
  EXPECT_TRUE(RegionSummaryService::recentStories({newsStoryAt("old", 31 * 24)}, kNewsNow).isEmpty());
}

// 32 bytes fill ten groups of three with two bytes left over, which makes 10 * 4 + 4 = 44
// characters in Base64, the last of them one '=' of padding.
TEST(NewsViewerToken, Is44UrlSafeCharactersAndFreshEachTime) {
  const QString token = NewsService::newViewerToken();
  EXPECT_EQ(token.size(), 44);
  EXPECT_TRUE(token.endsWith(QLatin1Char('=')));
  for (const QChar c : token) {
    EXPECT_TRUE(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('='))
        << token.toStdString();
  }
  // Decoding skips characters outside the alphabet by default, so a full 32 bytes also shows that
  // no stray character was among the 44.
  EXPECT_EQ(QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
  EXPECT_NE(NewsService::newViewerToken(), token);
}

}  // namespace
}  // namespace quorvel
