/*
 * Checks the conversions between server JSON, news models and table rows, and which malformed
 * values are tolerated or refused. The JSON tests parse literals directly; the tests on the
 * fixture convert rows, some built by hand and some written and read through the news DAO. A feed
 * can be read straight into models or row by row, and the two ways must agree on values and on
 * failures, so a change to one conversion has to be made in the other.
 */
#include <QJsonArray>
#include <QJsonDocument>

#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

// Text that is not valid JSON gives an empty object here, not an error. A typing mistake in a
// literal of a failure test would therefore still throw for the missing id and hide what the case
// is meant to check.
QJsonObject parseNews(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(NewsStoryModelJson, ReadsTheSupporterForm) {
  const NewsStoryModel story = NewsStoryModel::fromJson(parseNews(R"({
    "id": "s1", "headline": "Flood relief", "summary": null, "region": "Asia", "region_iso": "AS",
    "region_undisclosed": true, "post_created_at": "2024-03-04T05:06:07Z", "post_id": "p9",
    "channel": "news", "topics": [{"name": "relief", "title": "Relief"}, "not an object", {"name": "aid"}],
    "cover": {"url": "https://img/1.jpg", "object_position": "center", "faces_altered": true, "brightness": 0.4},
    "reactions": {"prayers": 12.7, "praises": null},
    "metrics": {"reached": 40, "fraction": 0.5, "zero": 0, "negative": -3, "text": "5"}
  })"));
  EXPECT_EQ(story.headline(), QString("Flood relief"));
  EXPECT_EQ(story.summary(), QString());
  EXPECT_TRUE(story.regionUndisclosed());
  EXPECT_EQ(story.postCreatedAt(), QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC));
  // Fractions are cut off, not rounded: 12.7 reads as 12. A null count and an absent one both read
  // as 0.
  EXPECT_EQ(story.prayerCount(), 12);
  EXPECT_EQ(story.praiseCount(), 0);
  EXPECT_EQ(story.likeCount(), 0);
  EXPECT_FALSE(story.isPrayed() || story.isViewed());
  // The plain string in the list is skipped, which leaves relief and aid; the topic without a
  // title gets an empty one.
  ASSERT_EQ(story.topics().size(), 2);
  EXPECT_EQ(story.topics().at(1), (NewsTopicRefModel{.name = "aid", .title = ""}));
  EXPECT_EQ(story.coverImageUrl(), QString("https://img/1.jpg"));
  EXPECT_TRUE(story.coverFacesAltered());
  EXPECT_EQ(story.coverBrightness(), 0.4);
  // Only numbers above zero are taken from the server, and that is decided before the fraction is
  // cut: 0.5 stays as an entry with the value 0, while 0, -3 and the text "5" are dropped.
  EXPECT_EQ(story.metrics(), (QMap<QString, qint64>{{"reached", 40}, {"fraction", 0}}));
  EXPECT_TRUE(story.toString().startsWith("NewsStoryModel(id: s1"));
}

TEST(NewsStoryModelJson, DefaultsAndFailures) {
  // A date that is text but cannot be parsed, metrics that are not an object and a null cover all
  // read as absent rather than failing the story.
  const NewsStoryModel bare = NewsStoryModel::fromJson(parseNews(R"({"id": "s1", "post_created_at": "soon",
                                                                 "metrics": [1], "cover": null})"));
  EXPECT_FALSE(bare.postCreatedAt().has_value());
  EXPECT_TRUE(bare.metrics().isEmpty());
  EXPECT_FALSE(bare.coverImageUrl() || bare.coverBrightness());
  EXPECT_FALSE(bare.coverFacesAltered());

  // Apart from the missing id, each literal carries one value of the wrong JSON type, and that
  // fails the whole story. A date given as a number throws, for example, although the unreadable
  // text "soon" above does not.
  for (const char* text : {R"({"headline": "no id"})", R"({"id": 5})", R"({"id": "s", "cover": "x"})",
                           R"({"id": "s", "reactions": {"prayers": "3"}})", R"({"id": "s", "post_created_at": 5})",
                           R"({"id": "s", "region_undisclosed": "yes"})", R"({"id": "s", "topics": {}})",
                           R"({"id": "s", "cover": {"brightness": "dim"}})"}) {
    EXPECT_THROW(NewsStoryModel::fromJson(parseNews(text)), core::JsonError) << text;
  }
}

TEST(NewsTopicModelJson, PositionsCountOnlyObjects) {
  // The number between the two topics is skipped and uses up no position, so hope gets 1 and not
  // 2.
  const auto topics = NewsTopicModel::listFromJson(QJsonDocument::fromJson(R"([
    {"name": "faith", "title": "Faith", "story_count": 3.9, "pinned": true, "latest_post_at": "2024-01-01T00:00:00Z"},
    7,
    {"name": "hope", "latest_post_at": "later"}
  ])").array());
  ASSERT_EQ(topics.size(), 2);
  EXPECT_EQ(topics.at(0).totalStories(), 3);
  EXPECT_EQ(topics.at(0).position(), 0);
  EXPECT_TRUE(topics.at(0).latestPostAt().has_value());
  EXPECT_EQ(topics.at(1).position(), 1);
  EXPECT_FALSE(topics.at(1).latestPostAt().has_value());
  EXPECT_EQ(topics.at(1).title(), QString());
  // The count is read from "story_count" but written under "total_stories".
  EXPECT_TRUE(topics.at(0).toJson().contains("total_stories"));
  // Same rule as for stories: "later" above gives no date, a number throws.
  EXPECT_THROW(NewsTopicModel::fromJson(parseNews(R"({"name": "x", "latest_post_at": 5})"), 0), core::JsonError);
}

// Gives each test a database without any stories, so a test that caches one story can take the
// first row as its own.
class NewsModelRowsTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }
  std::shared_ptr<AppDatabase> db;
};

TEST_F(NewsModelRowsTest, SavingAStoryAgainKeepsItsReactionStateAndViewedFlag) {
  // The prayer count of 50 is there to be ignored: it must show up neither after the first save
  // nor after the second.
  NewsStoryModel story{.id = "s1",
                       .headline = "First",
                       .postCreatedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
                       .prayerCount = 50,
                       .topics = {NewsTopicRefModel{.name = "faith", .title = "Faith"}},
                       .coverBrightness = 0.25,
                       .metrics = QMap<QString, qint64>{{"reached", 9}}};
  wait(db->newsDao().upsertNewsStories({toNewsStoriesCompanion(story)}));
  // Reads without a filter and takes the first row, so it works only while exactly one story is
  // cached.
  auto read = [this] {
    const auto rows = wait(db->newsDao().get<NewsStoriesTableData>());
    return newsStoryModelFromRow(rows.first());
  };
  // The counts of the server's story object never reach the cache.
  EXPECT_EQ(read().prayerCount(), 0);

  wait(db->newsDao().updateNewsStoryReactionState("s1", 3, 4, 5, true, true, false));
  wait(db->newsDao().markNewsStoryViewed("s1"));
  // The changed copy still carries the prayer count 50 and no flags. Reading 4 prayers and the set
  // flags afterwards shows that saving a story leaves those columns alone.
  wait(db->newsDao().upsertNewsStories({toNewsStoriesCompanion(story.with(&NewsStoryModel::headline, QString("Again")))}));

  const NewsStoryModel back = read();
  EXPECT_EQ(back.headline(), QString("Again"));
  EXPECT_EQ(back.likeCount(), 3);
  EXPECT_EQ(back.prayerCount(), 4);
  EXPECT_TRUE(back.isLiked() && back.isPrayed() && back.isViewed());
  EXPECT_EQ(back.topics(), story.topics());
  EXPECT_EQ(back.metrics(), story.metrics());
  EXPECT_EQ(back.coverBrightness(), 0.25);
  EXPECT_EQ(back.postCreatedAt(), story.postCreatedAt());
}

TEST_F(NewsModelRowsTest, StoredJsonThatIsNotUnderstoodFailsTheRead) {
  // Stored JSON gets some tolerance: the topic entry that is no object is skipped and 2.8 is cut
  // to 2.
  NewsStoriesTableData row{.id = "s1", .topicsJson = R"([{"name":"a"}, 3])", .metricsJson = R"({"n": 2.8})"};
  const NewsStoryModel story = newsStoryModelFromRow(row);
  EXPECT_EQ(story.topics(), (QList<NewsTopicRefModel>{{.name = "a", .title = ""}}));
  EXPECT_EQ(story.metrics().value("n"), 2);

  // Text as a metric value is dropped when it comes from the server, but in a stored row it is an
  // error.
  row.metricsJson = R"({"n": "many"})";
  EXPECT_THROW(newsStoryModelFromRow(row), core::JsonError);
  row.metricsJson = "{";
  EXPECT_THROW(newsStoryModelFromRow(row), core::JsonError);
}

// Metrics in the form the store writes are read without a JSON document;
// every other spelling reads as the general reader reads it.
TEST_F(NewsModelRowsTest, StoredMetricsReadAsTheGeneralReaderReadsThem) {
  // Zero and negative values must survive the store, unlike in the server form. The other entries
  // cover a key outside ASCII and a value too large for 32 bits.
  const QMap<QString, qint64> written{{"gospel_hearers", 120}, {"kilometres", -3}, {"zero", 0}, {"été", 999999999999}};
  NewsStoriesTableData row{.id = "s1",
                           .topicsJson = "[]",
                           .metricsJson = toNewsStoriesCompanion(NewsStoryModel{.id = "s1", .metrics = written})
                                              .metricsJson.value().value()};
  EXPECT_EQ(newsStoryModelFromRow(row).metrics(), written);
  const QMap<QString, qint64> one{{"a", 7}};
  // Each text means the same as {"a":7} but is spelt differently: with spaces, with a fraction
  // that is cut off, with an exponent, and with the key written as an escape.
  for (const QString& text : {QString(R"({ "a": 7 })"), QString(R"({"a":7.9})"), QString(R"({"a":7e0})"),
                              QString(R"({"\u0061":7})")}) {
    row.metricsJson = text;
    EXPECT_EQ(newsStoryModelFromRow(row).metrics(), one) << text.toStdString();
  }
  row.metricsJson = "{}";
  EXPECT_TRUE(newsStoryModelFromRow(row).metrics().isEmpty());
  // Each text starts like a valid object and then breaks: a comma with nothing after it, a
  // character behind the closing brace, a minus sign without digits.
  for (const QString& text : {QString(R"({"a":7,})"), QString(R"({"a":7}x)"), QString(R"({"a":-})")}) {
    row.metricsJson = text;
    EXPECT_THROW(newsStoryModelFromRow(row), core::JsonError) << text.toStdString();
  }
}

// A feed is read straight into models; each story must come out as the
// general conversion makes it from its row, whichever texts repeat from row
// to row and however the stored JSON is spelt.
TEST_F(NewsModelRowsTest, AFeedReadsAsItsRowsConvertOneByOne) {
  const QString topicsA = R"([{"name":"faith","title":"Faith"}])";
  const QString topicsB = R"([ {"name": "hope"}, 4 ])";
  struct Case {
    const char* id;
    QString topics;
    QString metrics;
    std::optional<QString> region;
    std::optional<double> brightness;
  };
  // s1 and s2 share their texts, s3 changes them all, and s4 returns to the earlier topics with
  // other metrics. Values reused from one row for the next must follow each of these changes. s5
  // has an empty region and s3 has none, and the two must stay distinct.
  const QList<Case> cases = {
      {"s1", topicsA, R"({"reached":3})", QString("Asia"), 0.5},
      {"s2", topicsA, R"({"reached":3})", QString("Asia"), std::nullopt},
      {"s3", topicsB, R"({ "reached": 4.9 })", std::nullopt, 0.1},
      {"s4", topicsA, "{}", QString("Asia"), std::nullopt},
      {"s5", "[]", R"({"reached":3})", QString(""), std::nullopt},
      {"s6", topicsA, R"({"\u0061":7})", QString("Asia"), 1.0},
  };
  QList<NewsStoriesTableCompanion> rows;
  QStringList ids;
  for (const Case& c : cases) {
    NewsStoriesTableCompanion row = toNewsStoriesCompanion(NewsStoryModel{
        .id = c.id,
        .headline = "Same headline",
        .region = c.region,
        .postCreatedAt = c.brightness ? std::optional(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC))
                                      : std::nullopt,
        .coverBrightness = c.brightness});
    // Replaces the JSON written by the conversion, so that the unusual spellings reach the table
    // exactly as they stand in the case.
    row.topicsJson = c.topics;
    row.metricsJson = c.metrics;
    rows.append(row);
    ids.append(c.id);
  }
  wait(db->newsDao().upsertNewsStories(rows));
  wait(db->newsDao().updateNewsStoryReactionState("s2", 3, 4, 5, true, false, true));
  wait(db->newsDao().replaceNewsFeed("all", ids));

  QList<NewsStoryModel> expected;
  // The expected models come from the single-row conversion, read in the same feed order as the
  // cases.
  for (const NewsStoriesTableData& row : wait(db->newsDao().newsStoriesOfFeed("all"))) {
    expected.append(newsStoryModelFromRow(row));
  }
  ASSERT_EQ(expected.size(), cases.size());
  const QList<NewsStoryModel> read = wait(db->newsDao().newsStoryModelsOfFeed("all"));
  ASSERT_EQ(read.size(), expected.size());
  for (qsizetype i = 0; i < read.size(); ++i) EXPECT_EQ(read.at(i), expected.at(i)) << cases.at(i).id;
  // These fixed values catch a mistake that both ways of reading share, which the comparison above
  // would let through.
  EXPECT_EQ(read.at(2).metrics().value("reached"), 4);
  EXPECT_EQ(read.at(1).praiseCount(), 5);
  EXPECT_TRUE(read.at(3).metrics().isEmpty());

  // A stored text that does not read fails the whole feed, as one row does.
  wait(db->newsDao().upsertNewsStories({NewsStoriesTableCompanion{.id = QString("s3"), .metricsJson = QString(R"({"n":"many"})")}}));
  // Only s3 is unreadable, yet no shortened list of the other five stories is returned.
  EXPECT_THROW(wait(db->newsDao().newsStoryModelsOfFeed("all")), core::JsonError);
}

TEST_F(NewsModelRowsTest, TopicsSurviveTheRowRoundTrip) {
  // Every field set here differs from an empty one, so a column lost on the way breaks the
  // equality at the end. The position 2 on a lone topic also shows that the stored position is the
  // topic's own and not its index in the list.
  const NewsTopicModel topic{.name = "faith",
                             .title = "Faith",
                             .description = QString("About faith"),
                             .pinned = true,
                             .totalStories = 8,
                             .latestPostAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
                             .position = 2};
  wait(db->newsDao().replaceNewsTopics({toNewsTopicsCompanion(topic)}));
  const auto rows = wait(db->newsDao().get<NewsTopicsTableData>());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(newsTopicModelFromRow(rows.first()), topic);
}

}  // namespace
}  // namespace quorvel::testing
