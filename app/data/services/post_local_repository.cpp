/*
 * Writes posts and their related rows to the local database and exposes the DAO's streams for
 * watching them. The saving methods share one order inside a transaction: post rows first, then
 * storePost for owner, channel and media, then any feed index rows. Marking as viewed takes
 * another path, setting the flag through the DAO and then queuing a view row stamped with app
 * version and time.
 */
#include "data/services/post_local_repository.h"

#include "core/async/clock.h"
#include "data/database/channel_dao.h"
#include "data/database/drift_database_provider.h"
#include "data/database/post_conversions.h"
#include "data/database/post_dao.h"
#include "data/database/post_statements.h"
#include "data/database/user_profile_dao.h"
#include "data/models/post_index_key.h"
#include "data/models/view_model.h"
#include "env/device_providers.h"

namespace quorvel {

using core::db::WriteContext;

const core::Provider<std::shared_ptr<PostLocalRepository>> postLocalRepositoryProvider(
    QStringLiteral("postLocalRepositoryProvider"), [](const core::Ref& ref) {
      core::Ref reader = ref;
      return std::make_shared<PostLocalRepository>(
          ref.watch(postDaoProvider), ref.watch(channelDaoProvider), ref.watch(userProfileDaoProvider), [reader] {
            // The repository may outlive the provider's ref, and this function runs later, at each
            // viewed mark; once the ref is unmounted the version is an empty string instead of a
            // read through it.
            if (!reader.mounted()) return QString();
            return QString(reader.read(packageInfoProvider).version());
          });
    });

PostLocalRepository::PostLocalRepository(std::shared_ptr<PostDao> posts, std::shared_ptr<ChannelDao> channels,
                                         std::shared_ptr<UserProfileDao> profiles,
                                         std::function<QString()> appVersion)
    : posts_(std::move(posts)),
      channels_(std::move(channels)),
      profiles_(std::move(profiles)),
      appVersion_(std::move(appVersion)) {}

void PostLocalRepository::savePostOwnerAndChannel(WriteContext& context, const PostModel& post) {
  // A post without an owner writes no connection row, and an owner without a picture makes no
  // image call. The image is tied to the connection by owner kind and id.
  if (const core::SharedValue<ConnectionModel>& owner = post.owner()) {
    UserProfileDao::upsertConnection(context, toConnectionsCompanion(*owner));
    if (owner->profilePicture()) {
      UserProfileDao::insertImage(
          context, toImagesCompanion(*owner->profilePicture(), ImageOwner{ImageOwnerKind::connection, owner->id()}));
    }
  }
  if (post.channel()) ChannelDao::cacheChannel(context, *post.channel());
}

void PostLocalRepository::storePost(WriteContext& context, const PostModel& post) {
  savePostOwnerAndChannel(context, post);
  PostStatements::savePostMedia(context, post);
}

QStringList PostLocalRepository::feedKeysOf(const PostModel& post) {
  QStringList keys{feedKeyName(PostIndexKey::all)};
  // A type name the enum does not know adds no key. Such a post with owner id "7" is listed under
  // the "all" key and "profile_7" only.
  if (const auto type = core::enumFromName<PostType>(post.typeString())) keys.append(feedKeyName(postIndexKeyOf(*type)));
  std::optional<QString> ownerId = post.ownerId();
  // The post's own owner id wins; the embedded owner is consulted only when that id is absent.
  if (!ownerId && post.owner()) ownerId = post.owner()->id();
  if (ownerId) keys.append(QStringLiteral("profile_") + *ownerId);
  return keys;
}

QCoro::Task<void> PostLocalRepository::cachePostsPage(QList<PostModel> posts, std::optional<QString> cursor,
                                                      std::optional<QString> feedKey) {
  // The body owns its arguments through these moves and does not capture `this`; the helpers it
  // calls are static.
  auto task = posts_->transaction([posts = std::move(posts), cursor = std::move(cursor),
                                   feedKey = std::move(feedKey)](WriteContext& context) {
    // Clearing has to come before addPostsToFeed below, or the page would remove its own index
    // rows. It also runs for an empty first page, so old entries do not linger.
    if (feedKey && cursor && cursor->isEmpty()) PostStatements::clearFeed(context, *feedKey);
    QList<PostsTableCompanion> rows;
    rows.reserve(posts.size());
    for (const PostModel& post : posts) rows.append(toPostsCompanion(post));
    PostStatements::upsertPosts(context, rows);
    for (const PostModel& post : posts) storePost(context, post);
    if (feedKey) {
      QStringList ids;
      ids.reserve(posts.size());
      for (const PostModel& post : posts) ids.append(post.id());
      PostStatements::addPostsToFeed(context, *feedKey, ids);
    }
  });
  co_await std::move(task);
}

QCoro::Task<void> PostLocalRepository::savePost(PostModel post) {
  auto task = posts_->transaction([post = std::move(post)](WriteContext& context) {
    PostStatements::upsertPosts(context, {toPostsCompanion(post)});
    storePost(context, post);
  });
  co_await std::move(task);
}

QCoro::Task<void> PostLocalRepository::savePostWithFeedIndexes(PostModel post) {
  auto task = posts_->transaction([post = std::move(post)](WriteContext& context) {
    PostStatements::upsertPosts(context, {toPostsCompanion(post)});
    storePost(context, post);
    // Runs in the same transaction as the post row, so the post is not left listed under only some
    // of its keys.
    for (const QString& key : feedKeysOf(post)) PostStatements::addPostsToFeed(context, key, {post.id()});
  });
  co_await std::move(task);
}

QCoro::Task<void> PostLocalRepository::markPostViewed(PostModel post) {
  std::shared_ptr<PostDao> posts = posts_;
  // Read before the first wait, because appVersion_ belongs to the object, which may be gone when
  // the coroutine resumes.
  const QString version = appVersion_();
  auto mark = posts->markPostViewedRow(post.id());
  // The view is queued only once the mark has succeeded; an exception here ends the call before
  // the insert.
  co_await std::move(mark);
  auto queue = posts->insertViewRow(queuedPostViewRow(post.id(), version, core::clock().now()));
  co_await std::move(queue);
}

QCoro::Task<void> PostLocalRepository::removeCachedPost(QString postId) {
  std::shared_ptr<PostDao> posts = posts_;
  auto remove = posts->deletePostRow(std::move(postId));
  co_await std::move(remove);
}

QCoro::Task<void> PostLocalRepository::setPinnedAtNow(QString postId) {
  std::shared_ptr<PostDao> posts = posts_;
  auto write = posts->setPostPinnedAtNow(std::move(postId));
  co_await std::move(write);
}

QCoro::Task<void> PostLocalRepository::setPinnedAt(QString postId, std::optional<QDateTime> pinnedAt) {
  std::shared_ptr<PostDao> posts = posts_;
  auto write = posts->setPinnedAt(std::move(postId), std::move(pinnedAt));
  co_await std::move(write);
}

QCoro::Task<void> PostLocalRepository::queuePostViews(QList<PostModel> posts) {
  if (posts.isEmpty()) co_return;
  std::shared_ptr<PostDao> dao = posts_;
  const QString version = appVersion_();
  QStringList ids;
  for (const PostModel& post : posts) ids.append(post.id());
  auto mark = dao->markPostRowsViewed(ids);
  co_await std::move(mark);
  QList<ViewsTableCompanion> rows;
  // Rows follow the order of the list, and a post that appears twice gets two rows. The clock is
  // read per row, so times within one batch can differ slightly.
  for (const QString& id : ids) rows.append(queuedPostViewRow(id, version, core::clock().now()));
  auto queue = dao->insertViewRows(std::move(rows));
  co_await std::move(queue);
}

// Not a coroutine: the id is used before the call returns, so a reference is enough here, unlike
// in the methods above.
core::Stream<std::optional<PostModel>> PostLocalRepository::watchPost(const QString& postId) const {
  return posts_->watchPost(postId);
}

core::Stream<QList<PostModel>> PostLocalRepository::watchFeed(const QString& feedKey) const {
  return posts_->watchFeedPostModels(feedKey);
}

}  // namespace quorvel
