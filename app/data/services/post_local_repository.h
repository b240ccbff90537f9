#pragma once

#include "core/db/write_context.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/post_model.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class PostDao;
class ChannelDao;
class UserProfileDao;

// The post cache: pages and single posts written with their owners,
// channels, media and feed-index rows, the watched posts, and the viewed
// marks with their queued views. Every write of one call is one transaction.
class PostLocalRepository {
 public:
  PostLocalRepository(std::shared_ptr<PostDao> posts, std::shared_ptr<ChannelDao> channels,
                      std::shared_ptr<UserProfileDao> profiles, std::function<QString()> appVersion);

  // One page: with a feed key and the empty cursor the key's index rows are
  // cleared first (a null cursor never clears); the posts, then each post's
  // owner, channel and media in page order; then, with a feed key, one index
  // row per post in page order. A failure rolls the whole page back.
  QCoro::Task<void> cachePostsPage(QList<PostModel> posts, std::optional<QString> cursor,
                                   std::optional<QString> feedKey);
  // One post with its owner, channel and media; no index row.
  QCoro::Task<void> savePost(PostModel post);
  // As savePost, then listed under "all", its type's home key (none for a
  // type the client does not know) and "profile_" + its owner's id.
  QCoro::Task<void> savePostWithFeedIndexes(PostModel post);

  // The row's viewed flag set, then one view queued with the current time.
  QCoro::Task<void> markPostViewed(PostModel post);
  // The same for a list: one update of the flags, one batch of views; an
  // empty list writes nothing.
  QCoro::Task<void> queuePostViews(QList<PostModel> posts);

  // The post's row removed; the feeds no longer list it.
  QCoro::Task<void> removeCachedPost(QString postId);
  // The row's pin time: now, or the given one (none unpins).
  QCoro::Task<void> setPinnedAtNow(QString postId);
  QCoro::Task<void> setPinnedAt(QString postId, std::optional<QDateTime> pinnedAt);
  core::Stream<std::optional<PostModel>> watchPost(const QString& postId) const;
  core::Stream<QList<PostModel>> watchFeed(const QString& feedKey) const;

  // The write bodies, for callers that compose them into a transaction of
  // their own. A post's media are replaced kind by kind with the post's
  // lists, an empty list included: a post as the server sends it is whole.
  static void storePost(core::db::WriteContext& context, const PostModel& post);
  static void savePostOwnerAndChannel(core::db::WriteContext& context, const PostModel& post);
  // The feed keys a single post is listed under (savePostWithFeedIndexes).
  static QStringList feedKeysOf(const PostModel& post);

 private:
  std::shared_ptr<PostDao> posts_;
  std::shared_ptr<ChannelDao> channels_;
  std::shared_ptr<UserProfileDao> profiles_;
  std::function<QString()> appVersion_;
};

extern const core::Provider<std::shared_ptr<PostLocalRepository>> postLocalRepositoryProvider;

}  // namespace quorvel
