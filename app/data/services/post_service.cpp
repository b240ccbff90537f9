/*
 * Brings posts from the server into the local cache and gives callers what they need for paging
 * and pinning. The fetches store what they read before completing, so a returned post or page has
 * already been written. Pinning writes the cache first and restores it on failure, whereas
 * deletion waits for the server before touching the cache. The coroutines copy the repositories
 * they need at the start and do not use the service itself after suspending.
 */
#include "data/services/post_service.h"

#include "core/http/request_error.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostService>> postServiceProvider(
    QStringLiteral("postServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<PostService>(ref.watch(postRemoteRepositoryProvider),
                                           ref.watch(postLocalRepositoryProvider), ref.watch(analyticsServiceProvider));
    });

PostsPage readPostsPage(const QJsonObject& body, const char* where) {
  PostsPage page;
  page.nextCursor = nextCursorOf(body, where);
  PostJsonReader reader;
  // One reader serves the whole page and is gone afterwards, so nothing it holds carries over to
  // another page.
  page.posts = readEach<PostModel>(dataObjects(body, where), [&reader](const QJsonObject& o) { return reader.read(o); });
  return page;
}

PostService::PostService(std::shared_ptr<PostRemoteRepository> remote, std::shared_ptr<PostLocalRepository> local,
                         std::shared_ptr<AnalyticsService> analytics)
    : remote_(std::move(remote)), local_(std::move(local)), analytics_(std::move(analytics)) {}

QCoro::Task<Cursor<PostModel>> PostService::fetchFeedPage(QString cursor, QString feedKey,
                                                          std::optional<PostType> type) {
  std::shared_ptr<PostRemoteRepository> remote = remote_;
  std::shared_ptr<PostLocalRepository> local = local_;
  try {
    auto request = remote->fetchPostsPage(cursor, type);
    const QJsonObject body = co_await std::move(request);
    PostsPage page = readPostsPage(body, "GET /api/posts");
    auto store = local->cachePostsPage(page.posts, cursor, feedKey);
    co_await std::move(store);
    co_return Cursor<PostModel>{.nextPageKey = page.nextCursor, .items = page.posts};
  } catch (const core::RequestError&) {
    // Handing the requested cursor back lets paging repeat the same page: a failed request for
    // "c2" gives "c2" as the next key.
    co_return Cursor<PostModel>{.nextPageKey = cursor, .hasError = true};
  }
}

QCoro::Task<PostModel> PostService::fetchPostById(QString postId) {
  std::shared_ptr<PostRemoteRepository> remote = remote_;
  std::shared_ptr<PostLocalRepository> local = local_;
  auto request = remote->fetchPostById(postId);
  const QJsonObject body = co_await std::move(request);
  // Read before anything is written, so an answer of the wrong shape leaves the cache as it was.
  PostModel post = PostModel::fromJson(dataObject(body, "GET /api/posts/{id}"));
  auto store = local->savePostWithFeedIndexes(post);
  co_await std::move(store);
  co_return post;
}

core::Stream<std::optional<PostModel>> PostService::watchPost(const QString& postId) const {
  return local_->watchPost(postId);
}

QCoro::Task<void> PostService::markPostViewed(PostModel post) {
  std::shared_ptr<PostLocalRepository> local = local_;
  auto task = local->markPostViewed(std::move(post));
  co_await std::move(task);
}

QCoro::Task<void> PostService::markPostsViewed(QList<PostModel> posts) {
  std::shared_ptr<PostLocalRepository> local = local_;
  // A list goes through the queueing call in one go instead of one markPostViewed() per post.
  auto task = local->queuePostViews(std::move(posts));
  co_await std::move(task);
}

QCoro::Task<PostService::PinResult> PostService::applyPinState(PostModel post, bool pin) {
  std::shared_ptr<PostRemoteRepository> remote = remote_;
  std::shared_ptr<PostLocalRepository> local = local_;
  // Remembered before the first write. If unpinning a post pinned at 10:00 fails, 10:00 is written
  // back; if pinning an unpinned post fails, the empty value is.
  const std::optional<QDateTime> before = post.pinnedAt();
  const QString id = post.id();
  bool failed = false;
  try {
    // The local pin time is provisional: savePost() below replaces the row with the server's post.
    auto write = pin ? local->setPinnedAtNow(id) : local->setPinnedAt(id, std::nullopt);
    co_await std::move(write);
    auto request = pin ? remote->pinPostOnServer(id) : remote->unpinPostOnServer(id);
    const QJsonObject body = co_await std::move(request);
    PostModel current = PostModel::fromJson(dataObject(body, pin ? "POST /api/posts/{id}/pin" : "DELETE /api/posts/{id}/pin"));
    auto store = local->savePost(current);
    co_await std::move(store);
    co_return PinResult{.post = std::move(current), .accepted = true};
  } catch (...) {
    // Only noted here, since the restoring write has to be awaited and a handler cannot contain
    // co_await.
    failed = true;
  }
  if (failed) {
    // This write stands outside the try block, so its own failure reaches the caller.
    auto restore = local->setPinnedAt(id, before);
    co_await std::move(restore);
  }
  co_return PinResult{.post = std::move(post), .accepted = false};
}

QCoro::Task<void> PostService::removePost(PostModel post) {
  std::shared_ptr<PostRemoteRepository> remote = remote_;
  std::shared_ptr<PostLocalRepository> local = local_;
  auto request = remote->deletePostOnServer(post.id());
  co_await std::move(request);
  // Reached only when the request did not throw. In the opposite order, a failed request would
  // lose the row of a post that still exists on the server.
  auto remove = local->removeCachedPost(post.id());
  co_await std::move(remove);
}

}  // namespace quorvel
