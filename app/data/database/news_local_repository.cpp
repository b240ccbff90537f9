/*
 * Translates between news models and the rows NewsDao stores, and decides which writes share a
 * transaction. Writes turn models into companions first and then await a NewsDao task or one
 * transaction; reads and watches come back through the row conversions or NewsDao's model queries.
 * A feed page's stories and its index are written together, and so are a story's viewed flag and
 * the queued view of its post. The only state is the shared NewsDao.
 */
#include "data/database/news_local_repository.h"

#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

NewsLocalRepository::NewsLocalRepository(std::shared_ptr<NewsDao> dao) : dao_(std::move(dao)) {}

ViewsTableCompanion queuedStoryViewRow(const QString& postId, const QString& appVersion, const QDateTime& now) {
  // QJsonObject keeps its keys sorted, so the compact text for version 1.4 is
  // {"os":"windows","source":"news","version":"1.4"}, whatever the order here.
  const QJsonObject meta{{QStringLiteral("version"), appVersion},
                         {QStringLiteral("os"), QStringLiteral("windows")},
                         {QStringLiteral("source"), QStringLiteral("news")}};
  // The row takes the id of the post, not of the story, so two stories linked to one post give
  // rows with the same id.
  return ViewsTableCompanion{.id = postId,
                             .typeString = QStringLiteral("post"),
                             .viewedAt = now.toUTC(),
                             .meta = QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact))};
}

QCoro::Task<void> NewsLocalRepository::saveStory(NewsStoryModel story) {
  // The coroutine frame holds its own reference, so the NewsDao outlives the suspension even if
  // this repository is destroyed meanwhile. The other coroutines here do the same, and none
  // touches a member after its first co_await.
  std::shared_ptr<NewsDao> dao = dao_;
  auto task = dao->upsertNewsStories({toNewsStoriesCompanion(story)});
  co_await std::move(task);
}

QCoro::Task<void> NewsLocalRepository::saveFeedPage(QString feedKey, int page, int perPage, bool replace,
                                                    QList<NewsStoryModel> stories) {
  std::shared_ptr<NewsDao> dao = dao_;
  QList<NewsStoriesTableCompanion> rows;
  QStringList ids;
  rows.reserve(stories.size());
  ids.reserve(stories.size());
  for (const NewsStoryModel& story : stories) {
    rows.append(toNewsStoriesCompanion(story));
    ids.append(story.id());
  }
  // Only the first page can empty a feed: page 3 with `replace` set is still written at its own
  // positions.
  const bool replaceFeed = page <= 1 && replace;
  // Page 3 of 20 starts at 2 x 20 = 40, and page 0 or below counts as page 1 and starts at 0. The
  // cast comes before the product, so it is computed in 64 bits.
  const qint64 start = replaceFeed ? 0 : qint64(std::max(page, 1) - 1) * perPage;
  auto task = dao->transaction([rows = std::move(rows), ids = std::move(ids), feedKey = std::move(feedKey), replaceFeed,
                                start](core::db::WriteContext& context) {
    NewsDao::upsertNewsStories(context, rows);
    if (replaceFeed) {
      NewsDao::replaceNewsFeed(context, feedKey, ids);
    } else {
      NewsDao::writeNewsFeedPageAt(context, feedKey, ids, start);
    }
  });
  co_await std::move(task);
}

QCoro::Task<QList<NewsStoryModel>> NewsLocalRepository::readFeed(QString feedKey) {
  std::shared_ptr<NewsDao> dao = dao_;
  auto task = dao->newsStoryModelsOfFeed(std::move(feedKey));
  co_return co_await std::move(task);
}

core::Stream<QList<NewsStoryModel>> NewsLocalRepository::watchFeed(const QString& feedKey) const {
  // Writes that follow each other within the quiet time reach the watcher as one list, the latest.
  return dao_->watchNewsStoryModelsOfFeed(feedKey).debounce(kFeedDebounce);
}

core::Stream<std::optional<NewsStoryModel>> NewsLocalRepository::watchStory(const QString& storyId) const {
  return dao_->watchNewsStory(storyId).map([](const std::optional<NewsStoriesTableData>& row) {
    // The stored JSON is decoded on each emission, so a row with unreadable topics or metrics
    // throws here.
    return row ? std::optional<NewsStoryModel>(newsStoryModelFromRow(*row)) : std::nullopt;
  });
}

core::Stream<QList<NewsTopicModel>> NewsLocalRepository::watchTopics() const {
  return dao_->watchNewsTopics().map([](const QList<NewsTopicsTableData>& rows) {
    QList<NewsTopicModel> topics;
    topics.reserve(rows.size());
    for (const NewsTopicsTableData& row : rows) topics.append(newsTopicModelFromRow(row));
    return topics;
  });
}

QCoro::Task<void> NewsLocalRepository::replaceTopics(QList<NewsTopicModel> topics) {
  std::shared_ptr<NewsDao> dao = dao_;
  QList<NewsTopicsTableCompanion> rows;
  rows.reserve(topics.size());
  // A topic's place comes from its own position field, not from its index in the list.
  for (const NewsTopicModel& topic : topics) rows.append(toNewsTopicsCompanion(topic));
  auto task = dao->replaceNewsTopics(std::move(rows));
  co_await std::move(task);
}

QCoro::Task<void> NewsLocalRepository::updateReactionState(QString storyId, std::optional<qint64> likeCount,
                                                           std::optional<qint64> prayerCount,
                                                           std::optional<qint64> praiseCount,
                                                           std::optional<bool> isLiked, std::optional<bool> isPrayed,
                                                           std::optional<bool> isPraised) {
  std::shared_ptr<NewsDao> dao = dao_;
  // An absent optional leaves its column alone, while a given 0 or false is written.
  auto task = dao->updateNewsStoryReactionState(std::move(storyId), likeCount, prayerCount, praiseCount, isLiked,
                                                isPrayed, isPraised);
  co_await std::move(task);
}

QCoro::Task<void> NewsLocalRepository::markViewed(QString storyId) {
  std::shared_ptr<NewsDao> dao = dao_;
  auto task = dao->markNewsStoryViewed(std::move(storyId));
  co_await std::move(task);
}

QCoro::Task<void> NewsLocalRepository::queueStoryView(NewsStoryModel story, QString appVersion, QDateTime now) {
  std::shared_ptr<NewsDao> dao = dao_;
  // Without a linked post nothing is written at all: the story's row is not marked viewed either.
  if (!story.postId()) co_return;
  const ViewsTableCompanion view = queuedStoryViewRow(*story.postId(), appVersion, now);
  const QString storyId = story.id();
  auto task = dao->transaction([view, storyId](core::db::WriteContext& context) {
    core::db::TableStatements::update(context, NewsStoriesTableCompanion{.isViewed = true},
                                           core::db::SqlCondition::equals(QStringLiteral("id"), storyId));
    core::db::TableStatements::insertOrUpdate(context, view);
  });
  co_await std::move(task);
}

}  // namespace quorvel
