/*
 * Loads news from the supporter API into the local cache and keeps each story's reactions in step
 * with its linked post. A load first picks its timeout from the connectivity, then fetches,
 * parses, writes to the cache and, where asked, refreshes the linked posts. Both paged lists share
 * loadFeedPage, and both single and paged stories share refreshLinkedPost. Refreshes and reaction
 * toggles meet in one version map per service: a toggle raises the story's version, and a refresh
 * that sees a changed version drops its counts and flags. The coroutines hold shared pointers to
 * the map and the repositories, not to the service.
 */
#include "data/services/news_service.h"

#include "core/async/clock.h"
#include "core/log/log.h"
#include "core/net/connectivity.h"
#include "core/storage/secure_storage.h"
#include "data/api/response_body.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "data/models/json_read.h"
#include "data/models/news_feed_key.h"
#include "data/services/analytics_service.h"
#include "data/services/post_remote_repository.h"
#include "env/device_providers.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <vector>

namespace quorvel {

const core::Provider<std::shared_ptr<NewsLocalRepository>> newsLocalRepositoryProvider(
    QStringLiteral("newsLocalRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<NewsLocalRepository>(ref.watch(newsDaoProvider)); });

// The version callback outlives this build, so it keeps its own copy of the ref and reads the
// package info only when a view is queued. Once the provider is unmounted it returns an empty text
// instead of reading through the ref.
const core::Provider<std::shared_ptr<NewsService>> newsServiceProvider(
    QStringLiteral("newsServiceProvider"), [](const core::Ref& ref) {
      core::Ref reader = ref;
      NewsService::Parts parts{
          .remote = ref.watch(newsRemoteRepositoryProvider),
          .local = ref.watch(newsLocalRepositoryProvider),
          .posts = ref.watch(postRemoteRepositoryProvider),
          .reactions = ref.watch(postReactionsRemoteRepositoryProvider),
          .analytics = ref.watch(analyticsServiceProvider),
          .connectivity = ref.watch(connectivityProvider),
          .support = ref.watch(supportDaoProvider),
          .secureStorage = ref.watch(secureStorageProvider),
          .appVersion =
              [reader] {
                if (!reader.mounted()) return QString();
                return QString(reader.read(packageInfoProvider).version());
              },
      };
      return std::make_shared<NewsService>(std::move(parts));
    });

namespace {



// Without a connectivity object the device counts as online. Only a result of no connection
// shortens the wait to 3000 ms; the request is still attempted then.
QCoro::Task<NewsService::Timeout> newsRequestTimeout(std::shared_ptr<core::Connectivity> connectivity) {
  if (!connectivity) co_return NewsService::kOnlineTimeout;
  auto check = connectivity->checkConnectivity();
  const core::ConnectivityResult result = co_await std::move(check);
  co_return core::isConnectivityNone(result) ? NewsService::kOfflineTimeout : NewsService::kOnlineTimeout;
}

// The count as it stands in the story object passed in, not as read from the cache row. The return
// after the switch covers values outside the three enumerators.
qint64 storyCountOf(const NewsStoryModel& story, NewsReactionType type) {
  switch (type) {
    case NewsReactionType::like:
      return story.likeCount();
    case NewsReactionType::prayer:
      return story.prayerCount();
    case NewsReactionType::praise:
      return story.praiseCount();
  }
  return 0;
}


// Sorts one count and flag into the six optional columns of the update. For a prayer with count 5
// and flag true, only prayers and prayed are set; the like and praise values stay empty, so those
// columns are not written.
QCoro::Task<void> writeStoryReactionState(std::shared_ptr<NewsLocalRepository> local, QString storyId, NewsReactionType type,
                             std::optional<qint64> count, std::optional<bool> flag) {
  std::optional<qint64> likes, prayers, praises;
  std::optional<bool> liked, prayed, praised;
  switch (type) {
    case NewsReactionType::like:
      likes = count;
      liked = flag;
      break;
    case NewsReactionType::prayer:
      prayers = count;
      prayed = flag;
      break;
    case NewsReactionType::praise:
      praises = count;
      praised = flag;
      break;
  }
  auto task = local->updateReactionState(std::move(storyId), likes, prayers, praises, liked, prayed, praised);
  co_await std::move(task);
}

// Reads the post's keys into optionals, so a key the server left out does not overwrite the cached
// value. A given type limits the reading to its own pair, which protects the other reactions from
// an answer that may be behind them.
QCoro::Task<void> applyStoryServerState(std::shared_ptr<NewsLocalRepository> local, QString storyId, QJsonObject post,
                                   std::optional<NewsReactionType> type) {
  constexpr const char* where = "reaction answer";
  auto wanted = [&type](NewsReactionType t) { return !type || *type == t; };
  std::optional<qint64> likes, prayers, praises;
  std::optional<bool> liked, prayed, praised;
  if (wanted(NewsReactionType::like)) {
    likes = jsonread::optionalInteger(post, "like_count", where);
    liked = jsonread::optionalBool(post, "is_liked", where);
  }
  if (wanted(NewsReactionType::prayer)) {
    prayers = jsonread::optionalInteger(post, "prayer_count", where);
    prayed = jsonread::optionalBool(post, "is_prayed", where);
  }
  if (wanted(NewsReactionType::praise)) {
    praises = jsonread::optionalInteger(post, "praise_count", where);
    praised = jsonread::optionalBool(post, "is_praised", where);
  }
  // With nothing to write, as for an empty object, the database is not touched and the row keeps
  // what it has.
  if (!likes && !prayers && !praises && !liked && !prayed && !praised) co_return;
  auto task = local->updateReactionState(std::move(storyId), likes, prayers, praises, liked, prayed, praised);
  co_await std::move(task);
}

// The refresh of a story's linked post, holding what it needs itself.
QCoro::Task<std::optional<PostModel>> refreshLinkedPost(std::shared_ptr<PostRemoteRepository> posts,
                                                        std::shared_ptr<NewsLocalRepository> local,
                                                        std::shared_ptr<QHash<QString, qint64>> versions,
                                                        NewsStoryModel story) {
  if (!story.postId()) co_return std::nullopt;
  const QString id = story.id();
  // The version is noted before the request goes out. If the story is at 2 here and a toggle
  // raises it to 3 while the post loads, the answer may predate that toggle and its counts and
  // flags must not be written.
  const qint64 noted = versions->value(id);
  try {
    auto request = posts->fetchPostById(*story.postId(), NewsService::kFixedTimeout);
    const QJsonObject body = co_await std::move(request);
    const PostModel post = PostModel::fromJson(dataObject(body, "GET /api/posts/{id}"));
    if (versions->value(id) == noted) {
      auto write = local->updateReactionState(id, post.likeCount(), post.prayerCount(), post.praiseCount(),
                                              post.isLiked(), post.isPrayed(), post.isPraised());
      co_await std::move(write);
    }
    // The viewed flag is outside the version check because toggles do not change it. It is only
    // ever raised here: a post the server calls unviewed does not clear a story already viewed.
    if (post.isViewed() && !story.isViewed()) {
      auto mark = local->markViewed(id);
      co_await std::move(mark);
    }
    // The post is returned even when its counts were held back from the row, so a caller can
    // receive values that differ from the cached ones.
    co_return post;
  } catch (...) {
  }
  co_return std::nullopt;
}

}  // namespace

// Maps by name, not by casting, so the two enums need not share their order. A value outside the
// enumerators falls back to like.
ReactionKind reactionKindOf(NewsReactionType type) {
  switch (type) {
    case NewsReactionType::like:
      return ReactionKind::like;
    case NewsReactionType::prayer:
      return ReactionKind::prayer;
    case NewsReactionType::praise:
      return ReactionKind::praise;
  }
  return ReactionKind::like;
}

NewsService::NewsService(Parts parts) : parts_(std::move(parts)) {}

QCoro::Task<NewsService::Timeout> NewsService::requestTimeout() { return newsRequestTimeout(parts_.connectivity); }

QCoro::Task<QList<NewsTopicModel>> NewsService::loadTopics() {
  std::shared_ptr<NewsRemoteRepository> remote = parts_.remote;
  std::shared_ptr<NewsLocalRepository> local = parts_.local;
  auto timing = newsRequestTimeout(parts_.connectivity);
  const NewsService::Timeout timeout = co_await std::move(timing);
  auto request = remote->fetchTopics(timeout);
  const QJsonObject body = co_await std::move(request);
  const QJsonValue data = body.value(QLatin1String("data"));
  // The check and the parsing come before replaceTopics, so a malformed answer throws while the
  // cached topics are still untouched.
  if (!data.isArray()) throw core::JsonError(QStringLiteral("GET /api/v1/topics: data is not a list"));
  const QList<NewsTopicModel> topics = NewsTopicModel::listFromJson(data.toArray());
  auto store = local->replaceTopics(topics);
  co_await std::move(store);
  co_return topics;
}

QCoro::Task<QList<RegionOption>> NewsService::fetchRegionOptions() {
  std::shared_ptr<NewsRemoteRepository> remote = parts_.remote;
  QList<RegionOption> options;
  try {
    // The connectivity check sits inside the try as well, so that its failure also leads to the
    // built-in regions.
    auto timing = newsRequestTimeout(parts_.connectivity);
    const NewsService::Timeout timeout = co_await std::move(timing);
    auto request = remote->fetchRegions(timeout);
    const QJsonObject body = co_await std::move(request);
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!data.isArray()) throw core::JsonError(QStringLiteral("GET /api/v1/regions: data is not a list"));
    for (const QJsonValue& entry : data.toArray()) {
      if (!entry.isObject()) continue;
      RegionOption option = RegionOption::fromJson(entry.toObject());
      if (!option.slug().isEmpty()) options.append(std::move(option));
    }
  } catch (...) {
    // Drops regions read before the failure, so the caller gets either the server's full list or
    // the built-in one, never a mix of both.
    options.clear();
  }
  if (options.isEmpty()) co_return RegionOption::builtIn();
  co_return options;
}

QList<NewsStoryModel> NewsService::parseNewsStories(const QJsonValue& data) {
  if (!data.isArray()) throw core::JsonError(QStringLiteral("GET /api/v1/stories: data is not a list"));
  QList<NewsStoryModel> stories;
  for (const QJsonValue& entry : data.toArray()) {
    if (!entry.isObject()) continue;
    // The try surrounds a single row, so one unreadable story costs only itself and the rest of
    // the page is still shown.
    try {
      stories.append(NewsStoryModel::fromJson(entry.toObject()));
    } catch (...) {
      core::debugPrint(QStringLiteral("News story row skipped: ") + core::errorText(std::current_exception()));
    }
  }
  return stories;
}

namespace {

// One numbered page of a story list from the supporter API, saved under its
// feed key (the stories of the Global feed and the prayer queue are paged alike).
struct FeedPageRequest {
  // Called once with the page number and the timeout. The request lives in the frame of
  // loadFeedPage, which keeps the captured repository alive until the page has arrived.
  std::function<QCoro::Task<QJsonObject>(int page, NewsService::Timeout timeout)> fetch;
  QString feedKey;
  // This pointer and failureLine are not copied, so they must point to text that outlives the
  // load; both callers pass string literals.
  const char* where;
  const char* failureLine;
};

QCoro::Task<Cursor<NewsStoryModel>> loadFeedPage(FeedPageRequest request, QString pageKey, bool prefetchPosts,
                                                 bool replace, std::shared_ptr<NewsLocalRepository> local,
                                                 std::shared_ptr<core::Connectivity> connectivity,
                                                 std::shared_ptr<PostRemoteRepository> posts,
                                                 std::shared_ptr<QHash<QString, qint64>> versions) {
  bool numeric = false;
  // toInt gives 0 for text that is not a number, and 0 or a negative number is no valid page, so
  // all of these become page 1.
  int page = pageKey.toInt(&numeric);
  if (!numeric || page < 1) page = 1;
  std::exception_ptr failure;
  Cursor<NewsStoryModel> result;
  try {
    auto timing = newsRequestTimeout(connectivity);
    const NewsService::Timeout timeout = co_await std::move(timing);
    auto fetching = request.fetch(page, timeout);
    const QJsonObject body = co_await std::move(fetching);
    const QList<NewsStoryModel> stories = NewsService::parseNewsStories(body.value(QLatin1String("data")));
    const QJsonObject meta = jsonread::optionalObject(body, "meta", request.where).value_or(QJsonObject());
    // The server's page number replaces the asked one and is what the cache is written under. When
    // the meta is absent, current_page and last_page both fall back to the page at hand, so the
    // list ends there.
    page = int(jsonread::integer(meta, "current_page", request.where, page));
    const qint64 lastPage = jsonread::integer(meta, "last_page", request.where, page);
    const int perPage = int(jsonread::integer(meta, "per_page", request.where, 10));
    std::optional<QString> next;
    // On page 2 of 5 the next key is "3"; on page 5 of 5 it stays empty, which marks the end of
    // the list.
    if (page < lastPage) next = QString::number(page + 1);
    // The page is saved before the posts are refreshed, because the refreshes update the rows of
    // these stories and would otherwise be overwritten by the older values of the page.
    auto save = local->saveFeedPage(request.feedKey, page, perPage, replace, stories);
    co_await std::move(save);
    if (prefetchPosts) {
      std::vector<QCoro::Task<std::optional<PostModel>>> refreshes;
      refreshes.reserve(stories.size());
      // A QCoro task starts running when it is created, so this loop sends the post requests side
      // by side and the next one merely waits for them. A failed refresh yields no post instead of
      // throwing, so it cannot turn a saved page into an error.
      for (const NewsStoryModel& story : stories) refreshes.push_back(refreshLinkedPost(posts, local, versions, story));
      for (auto& refresh : refreshes) co_await std::move(refresh);
    }
    result = Cursor<NewsStoryModel>{.nextPageKey = next, .items = stories};
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    core::debugPrint(QString::fromLatin1(request.failureLine) + core::errorText(failure));
    // The asked key is handed back unchanged as the next key, so loading on from this cursor tries
    // the same page again.
    co_return Cursor<NewsStoryModel>{.nextPageKey = pageKey, .hasError = true};
  }
  co_return result;
}

}  // namespace

QCoro::Task<Cursor<NewsStoryModel>> NewsService::fetchStoriesPage(QString pageKey, std::optional<QString> region,
                                                                  bool prefetchPosts, bool replace,
                                                                  std::optional<QString> topic) {
  std::shared_ptr<NewsRemoteRepository> remote = parts_.remote;
  // The lambda captures the repository and the filters by value, since it runs after this method
  // has returned. The feed key comes from the same region and topic, so each combination has its
  // own cached list.
  FeedPageRequest request{
      .fetch = [remote, region, topic](int page, Timeout timeout) {
        return remote->fetchStoriesPage(page, region, topic, timeout);
      },
      .feedKey = feedKeyOf(region, topic),
      .where = "GET /api/v1/stories meta",
      .failureLine = "News feed page fetch failed: ",
  };
  return loadFeedPage(std::move(request), std::move(pageKey), prefetchPosts, replace, parts_.local,
                      parts_.connectivity, parts_.posts, versions_);
}

QCoro::Task<Cursor<NewsStoryModel>> NewsService::fetchPrayerQueuePage(QString pageKey, bool replace) {
  std::shared_ptr<NewsRemoteRepository> remote = parts_.remote;
  FeedPageRequest request{
      .fetch = [remote](int page, Timeout timeout) { return remote->fetchPrayerRequests(page, timeout); },
      .feedKey = QString::fromLatin1(kPrayersFeedKey),
      .where = "GET /api/v1/prayer-requests meta",
      .failureLine = "Prayer queue page fetch failed: ",
  };
  return loadFeedPage(std::move(request), std::move(pageKey), true, replace, parts_.local, parts_.connectivity,
                      parts_.posts, versions_);
}

QCoro::Task<NewsStoryModel> NewsService::fetchStory(QString storyId) {
  std::shared_ptr<NewsRemoteRepository> remote = parts_.remote;
  std::shared_ptr<NewsLocalRepository> local = parts_.local;
  std::shared_ptr<PostRemoteRepository> posts = parts_.posts;
  std::shared_ptr<Versions> versions = versions_;
  auto timing = newsRequestTimeout(parts_.connectivity);
  const NewsService::Timeout timeout = co_await std::move(timing);
  auto request = remote->fetchStory(storyId, timeout);
  const QJsonObject body = co_await std::move(request);
  const NewsStoryModel story = NewsStoryModel::fromJson(dataObject(body, "GET /api/v1/stories/{id}"));
  // Saved first so that the refresh finds a row to update. The story returned is the one the
  // server sent; counts taken from the linked post reach the cache only.
  auto save = local->saveStory(story);
  co_await std::move(save);
  auto refresh = refreshLinkedPost(posts, local, versions, story);
  co_await std::move(refresh);
  co_return story;
}

QCoro::Task<std::optional<PostModel>> NewsService::refreshStoryPost(NewsStoryModel story) {
  return refreshLinkedPost(parts_.posts, parts_.local, versions_, std::move(story));
}

QCoro::Task<void> NewsService::markStoryViewed(NewsStoryModel story) {
  // Stops a second view from being queued for a story already marked. The test uses the object
  // passed in, so an outdated copy that still says unviewed passes it.
  if (story.isViewed() || !story.postId()) co_return;
  std::shared_ptr<NewsLocalRepository> local = parts_.local;
  const QString version = parts_.appVersion ? parts_.appVersion() : QString();
  auto queue = local->queueStoryView(story, version, core::clock().now());
  co_await std::move(queue);
}

qint64 NewsService::reactionVersionOf(const QString& storyId) const { return versions_->value(storyId); }

// Raising the version makes refreshes already under way discard their counts and flags. An unknown
// story starts at 0, so its first bump returns 1.
qint64 NewsService::bumpReactionVersion(const QString& storyId) {
  const qint64 next = versions_->value(storyId) + 1;
  versions_->insert(storyId, next);
  return next;
}

QCoro::Task<void> NewsService::writeReactionState(QString storyId, NewsReactionType type, qint64 count, bool flag) {
  return writeStoryReactionState(parts_.local, std::move(storyId), type, count, flag);
}

QCoro::Task<void> NewsService::applyServerReactionState(QString storyId, QJsonObject post,
                                                        std::optional<NewsReactionType> type) {
  return applyStoryServerState(parts_.local, std::move(storyId), std::move(post), type);
}

QCoro::Task<void> NewsService::toggleReaction(NewsStoryModel story, NewsReactionType type, bool on) {
  if (!story.postId()) co_return;
  std::shared_ptr<NewsLocalRepository> local = parts_.local;
  std::shared_ptr<PostReactionsRemoteRepository> reactions = parts_.reactions;
  std::shared_ptr<AnalyticsService> analytics = parts_.analytics;
  std::shared_ptr<Versions> versions = versions_;
  const QString id = story.id();
  const QString postId = *story.postId();
  auto timing = newsRequestTimeout(parts_.connectivity);
  const NewsService::Timeout timeout = co_await std::move(timing);

  // No co_await stands between reading and storing the version, so another coroutine on this
  // thread cannot take the same number. From here on, refreshes that noted an earlier version hold
  // back their values.
  const qint64 mine = versions->value(id) + 1;
  versions->insert(id, mine);
  // Count and flag are taken from the story passed in and kept for the rollback; the cache is not
  // read for them.
  const qint64 countBefore = storyCountOf(story, type);
  const bool flagBefore = storyReactionFlag(story, type);
  // Shows the result before the server answers: adding to 4 writes 5, removing from 4 writes 3,
  // and removing from 0 stays at 0 instead of going negative.
  auto optimistic = writeStoryReactionState(local, id, type, std::max<qint64>(0, countBefore + (on ? 1 : -1)), on);
  co_await std::move(optimistic);

  std::exception_ptr failure;
  try {
    auto request = reactions->send(reactionKindOf(type), on, postId, timeout);
    const QJsonObject body = co_await std::move(request);
    const QJsonValue data = body.value(QLatin1String("data"));
    // Still equal to mine means nothing has changed the story's version since this toggle began,
    // so the answer may set all three reactions. Otherwise a later toggle may have written another
    // reaction that this answer does not know, and only the own type is taken. This must be read
    // before the next line raises the version.
    const bool newest = versions->value(id) == mine;
    // Raised again for refreshes that started while the request was out. With mine at 1 such a
    // refresh noted 1; the version becomes 2, so its possibly older post cannot overwrite the
    // answer applied below.
    versions->insert(id, versions->value(id) + 1);
    auto apply = applyStoryServerState(local, id, data.isObject() ? data.toObject() : QJsonObject(),
                                  newest ? std::nullopt : std::optional<NewsReactionType>(type));
    co_await std::move(apply);
    if (on && analytics) {
      const QString topic = story.topics().isEmpty() ? QString() : story.topics().first().name();
      auto log = analytics->logEvent(QStringLiteral("STORIES_REACT"), QStringLiteral("reacted to a story"),
                                     QJsonObject{{QStringLiteral("reaction"), core::enumValueName(type)},
                                                 {QStringLiteral("story_id"), id},
                                                 {QStringLiteral("post_id"), postId},
                                                 {QStringLiteral("topic"), topic}});
      co_await std::move(log);
    }
  } catch (...) {
    // Kept for later because C++ does not allow co_await inside a catch handler, and the rollback
    // has to wait for a database write.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  core::debugPrint(QStringLiteral("News reaction ") + core::enumValueName(type) + QStringLiteral(" toggle failed for ") +
                   postId + QStringLiteral(": ") + core::errorText(failure));
  // Takes the bump back only while no one else has moved the version, so a later toggle keeps its
  // number. A refresh that noted the version before this toggle then matches again and may write
  // its values.
  if (versions->value(id) == mine) versions->insert(id, mine - 1);
  auto restore = writeStoryReactionState(local, id, type, countBefore, flagBefore);
  co_await std::move(restore);
  // Rethrown only after the row is restored, so a caller handling the error already finds the
  // earlier count and flag in the cache.
  std::rethrow_exception(failure);
}

// The system generator is used because the token must be hard to guess. 32 bytes fill ten groups
// of three with two left over, which gives 43 characters and one padding sign.
QString NewsService::newViewerToken() {
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  for (char& byte : bytes) byte = char(random->bounded(256));
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

QCoro::Task<qint64> NewsService::fetchViewerCount() {
  std::shared_ptr<core::SecureStorage> storage = parts_.secureStorage;
  std::shared_ptr<NewsRemoteRepository> remote = parts_.remote;
  const QString key = QString::fromLatin1(kViewerTokenKey);
  auto reading = storage->read(key);
  std::optional<QString> token = co_await std::move(reading);
  // An empty stored token counts as missing. The new one is stored before the request, so a failed
  // poll does not lead to another token next time, and a failed write stops the call before
  // anything is sent.
  if (!token || token->isEmpty()) {
    token = newViewerToken();
    auto writing = storage->write(key, *token);
    co_await std::move(writing);
  }
  auto request = remote->fetchViewerCount(*token, kFixedTimeout);
  const qint64 count = co_await std::move(request);
  co_return std::max<qint64>(0, count);
}

// Only the presence of the row counts, not its value: storing "false" under this key would still
// read as acknowledged.
QCoro::Task<bool> NewsService::isWelcomeAcknowledged() {
  std::shared_ptr<SupportDao> support = parts_.support;
  auto reading = support->getConfig(QString::fromLatin1(kWelcomeKey));
  const std::optional<ConfigTableData> row = co_await std::move(reading);
  co_return row.has_value();
}

QCoro::Task<void> NewsService::acknowledgeWelcome() {
  std::shared_ptr<SupportDao> support = parts_.support;
  auto writing =
      support->upsertConfig(ConfigTableCompanion{.key = QString::fromLatin1(kWelcomeKey), .value = QStringLiteral("true")});
  co_await std::move(writing);
}

// Supplies the flag a failed toggle is rolled back to, so it must pair with the same type as
// storyCountOf. Values outside the enumerators read as not reacted.
bool storyReactionFlag(const NewsStoryModel& story, NewsReactionType type) {
  switch (type) {
    case NewsReactionType::like:
      return story.isLiked();
    case NewsReactionType::prayer:
      return story.isPrayed();
    case NewsReactionType::praise:
      return story.isPraised();
  }
  return false;
}

}  // namespace quorvel
