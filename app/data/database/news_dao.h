#pragma once

#include <optional>

#include "core/reactive/stream.h"
#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"
#include "data/models/news_story_model.h"

namespace quorvel {

// The statements of news stories, topics and news feeds.
//
// A feed page is written together with its stories in the caller's
// transaction, so the feed writes also exist as static functions over a
// WriteContext; the member of the same name runs one as a transaction of its own.
class NewsDao : public DatabaseAccessor {
 public:
  explicit NewsDao(AppDatabase& database);

  const NewsStoriesTable& newsStories() const;
  const NewsTopicsTable& newsTopics() const;
  const NewsFeedIndexesTable& newsFeedIndexes() const;

  // The topics by position.
  core::Stream<QList<NewsTopicsTableData>> watchNewsTopics() const;
  // One story; none while it is not cached.
  core::Stream<std::optional<NewsStoriesTableData>> watchNewsStory(const QString& storyId) const;
  // The stories of a feed key in feed order.
  core::Stream<QList<NewsStoriesTableData>> watchNewsStoriesOfFeed(const QString& feedKey) const;
  QCoro::Task<QList<NewsStoriesTableData>> newsStoriesOfFeed(QString feedKey);
  // The same stories as models, made on the worker straight from the rows.
  core::Stream<QList<NewsStoryModel>> watchNewsStoryModelsOfFeed(const QString& feedKey) const;
  QCoro::Task<QList<NewsStoryModel>> newsStoryModelsOfFeed(QString feedKey);

  QCoro::Task<void> upsertNewsStories(QList<NewsStoriesTableCompanion> stories);
  static void upsertNewsStories(core::db::WriteContext& context, const QList<NewsStoriesTableCompanion>& stories);
  // The topics replaced by the given list.
  QCoro::Task<void> replaceNewsTopics(QList<NewsTopicsTableCompanion> topics);
  QCoro::Task<void> markNewsStoryViewed(QString storyId);
  // Writes only the values given; the others stay as they are.
  QCoro::Task<void> updateNewsStoryReactionState(QString storyId, std::optional<qint64> likeCount,
                                                 std::optional<qint64> prayerCount,
                                                 std::optional<qint64> praiseCount, std::optional<bool> isLiked,
                                                 std::optional<bool> isPrayed, std::optional<bool> isPraised);

  // A later page of a feed: the page's stories leave the positions they held
  // in the feed and take positions start, start + 1, ... Other rows stay.
  QCoro::Task<void> writeNewsFeedPageAt(QString feedKey, QStringList storyIds, qint64 start);
  static void writeNewsFeedPageAt(core::db::WriteContext& context, const QString& feedKey,
                                  const QStringList& storyIds, qint64 start);
  // The first page of a feed being reset: the feed holds only these stories, from position 0.
  QCoro::Task<void> replaceNewsFeed(QString feedKey, QStringList storyIds);
  static void replaceNewsFeed(core::db::WriteContext& context, const QString& feedKey, const QStringList& storyIds);
  // One row per story at position start + i; a row already at a position takes the new story.
  static void insertNewsFeedIndexes(core::db::WriteContext& context, const QString& feedKey,
                                    const QStringList& storyIds, qint64 start);

  // Queues a post view (a story viewed in the news area stands for its linked post).
  QCoro::Task<void> upsertViewRow(ViewsTableCompanion view);
};

}  // namespace quorvel
