#pragma once

#include "core/reactive/stream.h"
#include "data/database/tables/views_table.h"
#include "data/models/news_story_model.h"
#include "data/models/news_topic_model.h"

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

class NewsDao;

// The news tables of the main database as models: stories, the feeds that
// list them, topics, and the queued views of stories.
class NewsLocalRepository {
 public:
  // The quiet time of a watched feed before it emits.
  static constexpr std::chrono::milliseconds kFeedDebounce{50};

  explicit NewsLocalRepository(std::shared_ptr<NewsDao> dao);

  const std::shared_ptr<NewsDao>& dao() const { return dao_; }

  // Insert or update by id; an existing row keeps its reaction state and
  // viewed flag.
  QCoro::Task<void> saveStory(NewsStoryModel story);
  // In one transaction: the stories saved as by saveStory, then the feed's
  // index. A later page (or a first page without `replace`) moves its stories
  // to positions (page - 1) x perPage + 0, 1, 2, ... and keeps the other
  // rows; page 1 with `replace` first empties the feed.
  QCoro::Task<void> saveFeedPage(QString feedKey, int page, int perPage, bool replace, QList<NewsStoryModel> stories);
  // The stories of a feed in position order, read once.
  QCoro::Task<QList<NewsStoryModel>> readFeed(QString feedKey);
  // The same list again after every change, debounced by 50 ms.
  core::Stream<QList<NewsStoryModel>> watchFeed(const QString& feedKey) const;
  // One story, none while it is not cached.
  core::Stream<std::optional<NewsStoryModel>> watchStory(const QString& storyId) const;
  // Every topic by position.
  core::Stream<QList<NewsTopicModel>> watchTopics() const;
  // In one transaction: every topic deleted, then the given ones inserted.
  QCoro::Task<void> replaceTopics(QList<NewsTopicModel> topics);
  // Writes only the values given.
  QCoro::Task<void> updateReactionState(QString storyId, std::optional<qint64> likeCount,
                                        std::optional<qint64> prayerCount, std::optional<qint64> praiseCount,
                                        std::optional<bool> isLiked, std::optional<bool> isPrayed,
                                        std::optional<bool> isPraised);
  QCoro::Task<void> markViewed(QString storyId);
  // The story's row marked viewed and one view of its linked post queued
  // (type "post", now in UTC, meta {version, os "windows", source "news"}).
  QCoro::Task<void> queueStoryView(NewsStoryModel story, QString appVersion, QDateTime now);

 private:
  std::shared_ptr<NewsDao> dao_;
};

// The queued row of a story's post seen now.
ViewsTableCompanion queuedStoryViewRow(const QString& postId, const QString& appVersion, const QDateTime& now);

}  // namespace quorvel
