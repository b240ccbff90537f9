/*
 * Stores news stories, topics and the ordered story lists of feeds, and reads them back once or as
 * streams. A feed is a set of index rows that tie a feed key to story ids at positions, so one
 * stored story can stand in several feeds. Feed reads join the index to the stories, which means a
 * listed story shows up only when its own row is stored too. For feed writes, the overloads taking
 * a WriteContext do the work inside a transaction the caller already has, and the task overloads
 * open a transaction and call them.
 */
#include "data/database/news_dao.h"

#include "data/database/app_database.h"
#include "data/database/news_row_conversions.h"

namespace quorvel {

using core::db::SqlCondition;
using core::db::TableStatements;
using core::db::WriteContext;

namespace {
SqlCondition idIs(const QString& id) { return SqlCondition::equals(QStringLiteral("id"), id); }
SqlCondition feedKeyIs(const QString& key) { return SqlCondition::equals(QStringLiteral("feed_key"), key); }

// The inner join drops index rows without a stored story, so the list can be shorter than the
// feed's index. Position only sets the order; its values are not returned.
QList<NewsStoriesTableData> selectStoriesOfFeed(core::db::SqliteConnection& connection, const QString& feedKey) {
  static const QString sql = QStringLiteral(
      "SELECT \"news_stories\".* FROM \"news_stories\" INNER JOIN \"news_feed_indexes\" "
      "ON \"news_feed_indexes\".\"story_id\" = \"news_stories\".\"id\" "
      "WHERE \"news_feed_indexes\".\"feed_key\" = ? ORDER BY \"news_feed_indexes\".\"position\" ASC");
  return TableStatements::selectRows<NewsStoriesTableData>(connection, sql, {feedKey});
}

// Same stories and order as selectStoriesOfFeed, but with the column list of newsStoryColumns and
// read straight into models. Only that list is put into the text by arg; the feed key stays a
// bound parameter, so no character in it can alter the statement.
QList<NewsStoryModel> selectStoryModelsOfFeed(core::db::SqliteConnection& connection, const QString& feedKey) {
  static const QString sql = QStringLiteral(
                                 "SELECT %1 FROM \"news_stories\" INNER JOIN \"news_feed_indexes\" "
                                 "ON \"news_feed_indexes\".\"story_id\" = \"news_stories\".\"id\" "
                                 "WHERE \"news_feed_indexes\".\"feed_key\" = ? ORDER BY "
                                 "\"news_feed_indexes\".\"position\" ASC")
                                 .arg(newsStoryColumns(QStringLiteral("\"news_stories\"")));
  return selectNewsStoryModels(connection, sql, {feedKey});
}
}  // namespace

NewsDao::NewsDao(AppDatabase& database) : DatabaseAccessor(database) {}

const NewsStoriesTable& NewsDao::newsStories() const { return attachedDatabase().newsStories(); }
const NewsTopicsTable& NewsDao::newsTopics() const { return attachedDatabase().newsTopics(); }
const NewsFeedIndexesTable& NewsDao::newsFeedIndexes() const { return attachedDatabase().newsFeedIndexes(); }

core::Stream<QList<NewsTopicsTableData>> NewsDao::watchNewsTopics() const {
  return watch<NewsTopicsTableData>({}, {{QStringLiteral("position"), false}});
}

core::Stream<std::optional<NewsStoriesTableData>> NewsDao::watchNewsStory(const QString& storyId) const {
  return watchSingle<NewsStoriesTableData>(idIs(storyId));
}

// Both tables are named because the result depends on both: a new like count changes only
// news_stories, a new order only news_feed_indexes. The key is captured by value since the query
// can run again long after the caller's string is gone.
core::Stream<QList<NewsStoriesTableData>> NewsDao::watchNewsStoriesOfFeed(const QString& feedKey) const {
  return watchQuery<QList<NewsStoriesTableData>>(
      {QStringLiteral("news_stories"), QStringLiteral("news_feed_indexes")},
      [feedKey](core::db::SqliteConnection& connection) { return selectStoriesOfFeed(connection, feedKey); });
}

QCoro::Task<QList<NewsStoriesTableData>> NewsDao::newsStoriesOfFeed(QString feedKey) {
  auto task = engine().read(
      [feedKey](core::db::SqliteConnection& connection) { return selectStoriesOfFeed(connection, feedKey); });
  co_return co_await std::move(task);
}

core::Stream<QList<NewsStoryModel>> NewsDao::watchNewsStoryModelsOfFeed(const QString& feedKey) const {
  return watchQuery<QList<NewsStoryModel>>(
      {QStringLiteral("news_stories"), QStringLiteral("news_feed_indexes")},
      [feedKey](core::db::SqliteConnection& connection) { return selectStoryModelsOfFeed(connection, feedKey); });
}

QCoro::Task<QList<NewsStoryModel>> NewsDao::newsStoryModelsOfFeed(QString feedKey) {
  auto task = engine().read(
      [feedKey](core::db::SqliteConnection& connection) { return selectStoryModelsOfFeed(connection, feedKey); });
  co_return co_await std::move(task);
}

void NewsDao::upsertNewsStories(WriteContext& context, const QList<NewsStoriesTableCompanion>& stories) {
  TableStatements::insertOrUpdateAll(context, stories);
}

QCoro::Task<void> NewsDao::upsertNewsStories(QList<NewsStoriesTableCompanion> stories) {
  auto task = insertOrUpdateAll(std::move(stories));
  co_await std::move(task);
}

// Deleting and inserting share one transaction, so a failed insert leaves the old topics in place.
// An empty list clears the table.
QCoro::Task<void> NewsDao::replaceNewsTopics(QList<NewsTopicsTableCompanion> topics) {
  auto task = transaction([topics = std::move(topics)](WriteContext& context) {
    TableStatements::deleteWhere(context, NewsTopicsTableData::tableSpec(), {});
    TableStatements::insertOrUpdateAll(context, topics);
  });
  co_await std::move(task);
}

// Only isViewed is set in the companion, so the story's other columns keep their values. An id
// that is not stored matches no row, and none is created.
QCoro::Task<void> NewsDao::markNewsStoryViewed(QString storyId) {
  auto task = update(NewsStoriesTableCompanion{.isViewed = true}, idIs(storyId));
  co_await std::move(task);
}

// A missing argument means "leave this column alone". With likeCount 5 and isLiked true and the
// rest missing, just those two columns are written.
QCoro::Task<void> NewsDao::updateNewsStoryReactionState(QString storyId, std::optional<qint64> likeCount,
                                                        std::optional<qint64> prayerCount,
                                                        std::optional<qint64> praiseCount,
                                                        std::optional<bool> isLiked, std::optional<bool> isPrayed,
                                                        std::optional<bool> isPraised) {
  NewsStoriesTableCompanion change;
  // These checks ask whether a value was given, not what it is, so a count of 0 or a false flag is
  // still written.
  if (likeCount) change.likeCount = *likeCount;
  if (prayerCount) change.prayerCount = *prayerCount;
  if (praiseCount) change.praiseCount = *praiseCount;
  if (isLiked) change.isLiked = *isLiked;
  if (isPrayed) change.isPrayed = *isPrayed;
  if (isPraised) change.isPraised = *isPraised;
  auto task = update(std::move(change), idIs(storyId));
  co_await std::move(task);
}

// Positions count up from start: three ids with start 20 get 20, 21 and 22. Nothing is removed
// here, so both callers first delete the index rows that the new ones replace.
void NewsDao::insertNewsFeedIndexes(WriteContext& context, const QString& feedKey, const QStringList& storyIds,
                                   qint64 start) {
  QList<NewsFeedIndexesTableCompanion> rows;
  rows.reserve(storyIds.size());
  for (qsizetype i = 0; i < storyIds.size(); ++i) {
    rows.append({.feedKey = feedKey, .storyId = storyIds.at(i), .position = start + i});
  }
  TableStatements::insertOrUpdateAll(context, rows);
}

// Places a page in the feed without touching the stories outside it. An id already listed in this
// feed moves to its new position instead of appearing twice. With a, b, c at 0, 1, 2, writing b, d
// from 3 leaves a at 0, c at 2, b at 3 and d at 4; the gap at 1 does no harm, as reads only sort
// by position.
void NewsDao::writeNewsFeedPageAt(WriteContext& context, const QString& feedKey, const QStringList& storyIds,
                                  qint64 start) {
  // The savepoint ties the delete to the insert within the caller's larger transaction, so the
  // moved ids are not lost from the feed if the insert fails.
  context.savepoint([&] {
    // An empty page has no ids to match, so there is nothing to delete and the feed stays as it
    // is.
    if (!storyIds.isEmpty()) {
      TableStatements::deleteWhere(context, NewsFeedIndexesTableData::tableSpec(),
                                   feedKeyIs(feedKey) && SqlCondition::in(QStringLiteral("story_id"), storyIds));
    }
    insertNewsFeedIndexes(context, feedKey, storyIds, start);
  });
}

// The lambda owns the key and ids it works on. It does not capture this, so the overload it calls
// has to stay static.
QCoro::Task<void> NewsDao::writeNewsFeedPageAt(QString feedKey, QStringList storyIds, qint64 start) {
  auto task = transaction([feedKey = std::move(feedKey), storyIds = std::move(storyIds), start](WriteContext& context) {
    writeNewsFeedPageAt(context, feedKey, storyIds, start);
  });
  co_await std::move(task);
}

// Unlike writeNewsFeedPageAt, this drops the feed's whole index and numbers the new one from 0. An
// empty list leaves the feed empty; the stories themselves and other feeds' indexes are not
// touched.
void NewsDao::replaceNewsFeed(WriteContext& context, const QString& feedKey, const QStringList& storyIds) {
  context.savepoint([&] {
    TableStatements::deleteWhere(context, NewsFeedIndexesTableData::tableSpec(), feedKeyIs(feedKey));
    insertNewsFeedIndexes(context, feedKey, storyIds, 0);
  });
}

QCoro::Task<void> NewsDao::replaceNewsFeed(QString feedKey, QStringList storyIds) {
  auto task = transaction([feedKey = std::move(feedKey), storyIds = std::move(storyIds)](WriteContext& context) {
    replaceNewsFeed(context, feedKey, storyIds);
  });
  co_await std::move(task);
}

// The companion's type selects the table, so this writes to the views table and not to a news
// table.
QCoro::Task<void> NewsDao::upsertViewRow(ViewsTableCompanion view) {
  auto task = insertOrUpdate(std::move(view));
  co_await std::move(task);
}

}  // namespace quorvel
