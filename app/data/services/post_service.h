#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/cursor.h"
#include "data/models/post_model.h"
#include "data/services/analytics_service.h"
#include "data/services/post_local_repository.h"
#include "data/services/post_remote_repository.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

// Pages of the feeds and single posts from the core API into the post cache.
// Screens follow the cache; what a call returns serves its caller's paging.
class PostService {
 public:
  PostService(std::shared_ptr<PostRemoteRepository> remote, std::shared_ptr<PostLocalRepository> local,
              std::shared_ptr<AnalyticsService> analytics);

  // One page of a feed, cached under the feed key (the empty cursor first
  // clears the key's list). A failed request gives a page with the error
  // flag, no items and the requested cursor as its next cursor; any other
  // failure (an answer of the wrong shape, a failed write) is thrown.
  QCoro::Task<Cursor<PostModel>> fetchFeedPage(QString cursor, QString feedKey, std::optional<PostType> type);
  // One post from the server, cached and listed under "all", its type's key
  // and its owner's profile key. Every failure reaches the caller.
  QCoro::Task<PostModel> fetchPostById(QString postId);

  core::Stream<std::optional<PostModel>> watchPost(const QString& postId) const;
  // A post card has been read long enough.
  QCoro::Task<void> markPostViewed(PostModel post);
  // The unread posts of a list shown together.
  QCoro::Task<void> markPostsViewed(QList<PostModel> posts);

  // Pins or unpins: the cached row first, then the server, whose post is
  // stored; any failure writes the remembered pin time back. Completes with
  // the post that ends up current and whether the server accepted.
  struct PinResult {
    PostModel post;
    bool accepted = false;
  };
  QCoro::Task<PinResult> applyPin(PostModel post) { return applyPinState(std::move(post), true); }
  QCoro::Task<PinResult> applyUnpin(PostModel post) { return applyPinState(std::move(post), false); }
  // Deletes on the server, then from the cache; a failed request keeps the row
  // and reaches the caller.
  QCoro::Task<void> removePost(PostModel post);
  const std::shared_ptr<PostLocalRepository>& local() const { return local_; }

 private:
  QCoro::Task<PinResult> applyPinState(PostModel post, bool pin);

  std::shared_ptr<PostRemoteRepository> remote_;
  std::shared_ptr<PostLocalRepository> local_;
  std::shared_ptr<AnalyticsService> analytics_;
};

extern const core::Provider<std::shared_ptr<PostService>> postServiceProvider;

// Reads a page answer: `data` as posts in the server's order and the next
// cursor of `meta` (none at the end of the feed).
struct PostsPage {
  QList<PostModel> posts;
  std::optional<QString> nextCursor;
};
PostsPage readPostsPage(const QJsonObject& body, const char* where);

}  // namespace quorvel
