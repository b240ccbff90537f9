/*
 * Checks the news DAO by writing stories, feeds, topics and reaction values to a database and
 * reading them back through single queries and watches. Every test starts with the thirty stories
 * s0 to s29 already cached, because a feed write that names an uncached story fails. Feeds are
 * lists of story ids stored under a key, one row per position. Tests that listen to a watch call
 * drain after their writes, so that the latest emission is there before they look at it.
 */
#include "data/database/news_dao.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

class NewsDaoTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
    QList<NewsStoriesTableCompanion> stories;
    for (int i = 0; i < 30; ++i) stories.append({.id = QString("s%1").arg(i), .headline = QString("Story %1").arg(i)});
    wait(dao().upsertNewsStories(stories));
  }

  NewsDao& dao() { return db->newsDao(); }

  // Both ends are included: ids(10, 17) gives the eight ids s10 to s17. A range that runs
  // backwards gives an empty list.
  static QStringList ids(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out.append(QString("s%1").arg(i));
    return out;
  }

  // The feed's rows as "position:story".
  QStringList feedRows(const QString& key) {
    // Reads the index rows themselves, so a gap in the positions shows up here, while feedStories
    // returns just the stories in order and hides it.
    QStringList out;
    for (const auto& row : wait(dao().get<NewsFeedIndexesTableData>(core::db::SqlCondition::equals("feed_key", key),
                                                                     {{"position", false}}))) {
      out.append(QString("%1:%2").arg(row.position).arg(row.storyId));
    }
    return out;
  }

  QStringList feedStories(const QString& key) {
    QStringList out;
    for (const auto& story : wait(dao().newsStoriesOfFeed(key))) out.append(story.id);
    return out;
  }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(NewsDaoTest, PagesTakeTheirPositionsAndStoriesMoveToTheirNewPage) {
  wait(dao().replaceNewsFeed("all", ids(0, 9)));
  wait(dao().writeNewsFeedPageAt("all", ids(10, 19), 10));
  EXPECT_EQ(feedStories("all"), ids(0, 19));

  // s5 was on page 1: written on page 2 it leaves position 5, which stays empty.
  // The new page 2 is one story shorter than the old one.
  QStringList page2 = ids(10, 17);
  // The page now holds nine ids written from position 10: s5 takes 10, s10 moves to 11 and s17
  // ends on 18, where it pushes out s18.
  page2.prepend("s5");
  wait(dao().writeNewsFeedPageAt("all", page2, 10));
  const QStringList rows = feedRows("all");
  EXPECT_FALSE(rows.contains("5:s5"));
  EXPECT_TRUE(rows.contains("10:s5"));
  EXPECT_TRUE(rows.contains("4:s4") && rows.contains("6:s6"));
  // The last row of the longer earlier page 2 stays beyond the shorter new one.
  EXPECT_TRUE(rows.contains("19:s19"));
  EXPECT_TRUE(rows.contains("18:s17"));
  // Nine rows remain on positions 0 to 9 without 5, nine are on 10 to 18, and one is on 19.
  EXPECT_EQ(rows.size(), 19);
  EXPECT_EQ(feedStories("all").indexOf("s5"), 9) << "feed order follows the positions";
}

TEST_F(NewsDaoTest, ReplacingAFeedStartsItAgainFromPositionZeroAndLeavesOtherKeys) {
  wait(dao().replaceNewsFeed("all", ids(0, 9)));
  wait(dao().replaceNewsFeed("topic:faith|region:Asia", ids(20, 22)));
  wait(dao().replaceNewsFeed("all", ids(3, 4)));
  EXPECT_EQ(feedRows("all"), (QStringList{"0:s3", "1:s4"}));
  EXPECT_EQ(feedStories("topic:faith|region:Asia"), ids(20, 22));
  // An empty list is a valid replacement and empties the feed.
  wait(dao().replaceNewsFeed("all", {}));
  EXPECT_TRUE(feedRows("all").isEmpty());
}

TEST_F(NewsDaoTest, DeletingAStoryRemovesItFromEveryFeedAndTheWatchSeesIt) {
  wait(dao().replaceNewsFeed("all", ids(0, 2)));
  wait(dao().replaceNewsFeed("prayers", ids(1, 2)));
  Emissions<QList<NewsStoriesTableData>> seen;
  auto handle = dao().watchNewsStoriesOfFeed("prayers").listen(seen.onData());
  drain(*db);
  ASSERT_EQ(seen.values.last().size(), 2);

  // Only the story is deleted here; its rows in both feeds have to go with it, and the watch on
  // one of those feeds has to notice.
  wait(dao().deleteWhere<NewsStoriesTableData>(core::db::SqlCondition::equals("id", "s1")));
  drain(*db);
  ASSERT_EQ(seen.values.last().size(), 1);
  EXPECT_EQ(seen.values.last().first().id, QString("s2"));
  EXPECT_EQ(feedStories("all"), (QStringList{"s0", "s2"}));
}

TEST_F(NewsDaoTest, AFailedPageWriteKeepsTheFeed) {
  wait(dao().replaceNewsFeed("all", ids(0, 2)));
  // s0 is cached and could be written on its own. Since the other id fails, s0 must not move from
  // position 0 to 3 either.
  EXPECT_ANY_THROW(wait(dao().writeNewsFeedPageAt("all", {"s0", "not-cached"}, 3)));
  EXPECT_EQ(feedRows("all"), (QStringList{"0:s0", "1:s1", "2:s2"}));
}

TEST_F(NewsDaoTest, TopicsAreListedByPositionAndReplacedWhole) {
  Emissions<QList<NewsTopicsTableData>> seen;
  auto handle = dao().watchNewsTopics().listen(seen.onData());
  drain(*db);
  EXPECT_TRUE(seen.values.last().isEmpty());

  // The topics are passed in the order hope, faith, love, so the expected order can only come from
  // their positions.
  wait(dao().replaceNewsTopics({{.name = "hope", .title = "Hope", .position = 2},
                                {.name = "faith", .title = "Faith", .pinned = true, .position = 0},
                                {.name = "love", .title = "Love", .position = 1}}));
  drain(*db);
  QStringList names;
  for (const auto& topic : seen.values.last()) names.append(topic.name);
  EXPECT_EQ(names, (QStringList{"faith", "love", "hope"}));

  wait(dao().replaceNewsTopics({{.name = "peace", .title = "Peace"}}));
  drain(*db);
  ASSERT_EQ(seen.values.last().size(), 1);
  EXPECT_EQ(seen.values.last().first().name, QString("peace"));
}

TEST_F(NewsDaoTest, ReactionStateWritesOnlyTheGivenValues) {
  // No headline is given here. The check on "Story 1" further down shows that the one cached in
  // SetUp is kept.
  wait(dao().upsertNewsStories({{.id = "s1", .likeCount = 4, .prayerCount = 5, .praiseCount = 6, .isPrayed = true}}));
  Emissions<std::optional<NewsStoriesTableData>> seen;
  auto handle = dao().watchNewsStory("s1").listen(seen.onData());
  drain(*db);

  // The arguments are the like, prayer and praise counts, then the liked, prayed and praised
  // flags. An argument of nullopt leaves its column as it is, so this call changes just the like
  // count from 4 to 7.
  wait(dao().updateNewsStoryReactionState("s1", 7, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt));
  drain(*db);
  ASSERT_TRUE(seen.values.last().has_value());
  NewsStoriesTableData story = *seen.values.last();
  EXPECT_EQ(story.likeCount, 7);
  EXPECT_EQ(story.prayerCount, 5);
  EXPECT_EQ(story.praiseCount, 6);
  EXPECT_TRUE(story.isPrayed);
  EXPECT_FALSE(story.isLiked);

  wait(dao().updateNewsStoryReactionState("s1", std::nullopt, 4, 7, true, false, true));
  wait(dao().markNewsStoryViewed("s1"));
  drain(*db);
  story = *seen.values.last();
  EXPECT_EQ(story.likeCount, 7);
  EXPECT_EQ(story.prayerCount, 4);
  EXPECT_EQ(story.praiseCount, 7);
  EXPECT_TRUE(story.isLiked && story.isPraised && story.isViewed);
  EXPECT_FALSE(story.isPrayed);
  EXPECT_EQ(story.headline, QString("Story 1"));

  // An unknown story changes nothing; watching one emits none.
  wait(dao().markNewsStoryViewed("nope"));
  Emissions<std::optional<NewsStoriesTableData>> missing;
  auto other = dao().watchNewsStory("nope").listen(missing.onData());
  drain(*db);
  // The watch still emits once, with an empty optional, so a listener learns that there is no such
  // story.
  ASSERT_EQ(missing.values.size(), 1);
  EXPECT_FALSE(missing.values.first().has_value());
}

}  // namespace
}  // namespace quorvel::testing
