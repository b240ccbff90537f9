/*
 * Writes profiles, their pictures and their post lists to the local database and serves them back
 * as streams. Writes that touch several tables run inside one DAO transaction, so a watcher sees
 * them whole or not at all. Reads start from a profile row, and the image rows it names are looked
 * up afterwards. Post lists hang on a feed key derived from the profile id, which the saving and
 * the watching side must build the same way.
 */
#include "data/services/profile_offline_repository.h"

#include "core/db/table_statements.h"
#include "data/database/drift_database_provider.h"
#include "data/database/image_row_conversions.h"
#include "data/database/post_conversions.h"
#include "data/database/post_dao.h"
#include "data/database/post_statements.h"
#include "data/database/profile_row_conversions.h"
#include "data/database/user_profile_dao.h"
#include "data/services/post_local_repository.h"

namespace quorvel {

using core::db::SqlCondition;
using core::db::TableStatements;
using core::db::WriteContext;

// Profile "42" gets the feed "profile_42". Changing the prefix would cut off the lists already
// stored under the old key.
QString profileFeedKey(const QString& profileId) { return QStringLiteral("profile_") + profileId; }

ProfileOfflineRepository::ProfileOfflineRepository(std::shared_ptr<UserProfileDao> profiles,
                                                   std::shared_ptr<PostDao> posts,
                                                   std::shared_ptr<ChannelDao> channels)
    : profiles_(std::move(profiles)), posts_(std::move(posts)), channels_(std::move(channels)) {}

QCoro::Task<void> ProfileOfflineRepository::saveProfile(ProfileModel profile) {
  // Local copies of the DAO pointer keep it alive over the co_await, when this repository may
  // already be gone.
  std::shared_ptr<UserProfileDao> dao = profiles_;
  auto task = dao->transaction([profile = std::move(profile)](WriteContext& context) {
    TableStatements::insertOrUpdate(context, toProfilesCompanion(profile));
    const ImageOwner owner{.kind = ImageOwnerKind::profile, .id = profile.id()};
    // A profile without a picture writes no image row; an image row stored earlier is not deleted
    // here.
    if (profile.profilePicture()) TableStatements::insertOrUpdate(context, toImagesCompanion(*profile.profilePicture(), owner));
    if (profile.backgroundImage()) {
      TableStatements::insertOrUpdate(context, toImagesCompanion(*profile.backgroundImage(), owner));
    }
  });
  co_await std::move(task);
}

// Static and given the DAO by value, so it needs no live repository while it waits for the image
// rows.
QCoro::Task<std::optional<ProfileModel>> ProfileOfflineRepository::cachedProfileFromRow(
    std::shared_ptr<UserProfileDao> profiles, std::optional<ProfilesTableData> row) {
  if (!row) co_return std::nullopt;
  ProfileModel model = profileModelFromRow(*row);
  // A coroutine lambda reaches its captures through the lambda object, and id is a reference into
  // row. Both sit in this coroutine's frame and so outlive the two tasks, which are awaited below
  // before the frame ends.
  auto imageOf = [profiles](const std::optional<QString>& id) -> QCoro::Task<std::optional<ImageModel>> {
    // A null id, an empty id and an id whose image row is missing all end as no picture rather
    // than as an error.
    if (!id || id->isEmpty()) co_return std::nullopt;
    auto find = profiles->findImage(*id);
    const std::optional<ImagesTableData> image = co_await std::move(find);
    if (!image) co_return std::nullopt;
    co_return imageModelFromRow(*image);
  };
  auto picture = imageOf(row->profilePictureId);
  std::optional<ImageModel> pictureImage = co_await std::move(picture);
  auto background = imageOf(row->backgroundImageId);
  std::optional<ImageModel> backgroundImage = co_await std::move(background);
  model = model.with(&ProfileModel::profilePicture, std::move(pictureImage))
              .with(&ProfileModel::backgroundImage, std::move(backgroundImage));
  co_return model;
}

core::Stream<std::optional<ProfileModel>> ProfileOfflineRepository::watchCachedProfile(
    const QString& profileId) const {
  std::shared_ptr<UserProfileDao> dao = profiles_;
  // The mapping captures the DAO and not this, so the stream may outlive the repository. A missing
  // row goes through the mapping too and comes out as none.
  return dao->watchProfileRow(profileId).asyncMap(
      [dao](const std::optional<ProfilesTableData>& row) { return cachedProfileFromRow(dao, row); });
}

QCoro::Task<void> ProfileOfflineRepository::clearLocation(QString profileId) {
  std::shared_ptr<UserProfileDao> dao = profiles_;
  auto task = dao->clearProfileLocation(std::move(profileId));
  co_await std::move(task);
}

QCoro::Task<void> ProfileOfflineRepository::savePicture(QString profileId, ImageModel image, bool background) {
  std::shared_ptr<UserProfileDao> dao = profiles_;
  auto task = dao->transaction([profileId = std::move(profileId), image = std::move(image),
                                background](WriteContext& context) {
    // The image row and the id that points to it are written together, so a watcher woken by the
    // profile change finds the picture.
    TableStatements::insertOrUpdate(
        context, toImagesCompanion(image, ImageOwner{.kind = ImageOwnerKind::profile, .id = profileId}));
    // Only one of the two picture columns is set in the change. If no profile row has this id, the
    // update matches nothing, while the image row is still stored.
    ProfilesTableCompanion change;
    if (background) {
      change.backgroundImageId = std::optional<QString>(image.id());
    } else {
      change.profilePictureId = std::optional<QString>(image.id());
    }
    TableStatements::update(context, change, SqlCondition::equals(QStringLiteral("id"), profileId));
  });
  co_await std::move(task);
}

QCoro::Task<void> ProfileOfflineRepository::saveProfilePicture(QString profileId, ImageModel image) {
  return savePicture(std::move(profileId), std::move(image), false);
}

QCoro::Task<void> ProfileOfflineRepository::saveBackgroundImage(QString profileId, ImageModel image) {
  return savePicture(std::move(profileId), std::move(image), true);
}

QCoro::Task<void> ProfileOfflineRepository::saveProfilePosts(QString profileId, QList<PostModel> posts,
                                                             bool firstPage) {
  std::shared_ptr<PostDao> dao = posts_;
  auto task = dao->transaction([key = profileFeedKey(profileId), posts = std::move(posts),
                                firstPage](WriteContext& context) {
    // Clearing and refilling share the transaction, so a watcher does not see an empty list in
    // between. An empty first page leaves the feed empty; a later page leaves the earlier entries
    // in place.
    if (firstPage) PostStatements::clearFeed(context, key);
    QList<PostsTableCompanion> rows;
    rows.reserve(posts.size());
    for (const PostModel& post : posts) rows.append(toPostsCompanion(post));
    PostStatements::upsertPosts(context, rows);
    QStringList ids;
    ids.reserve(posts.size());
    // The ids are collected in the order of the page, and that order is handed to the feed.
    for (const PostModel& post : posts) {
      PostLocalRepository::storePost(context, post);
      ids.append(post.id());
    }
    // Runs last, once the posts that the feed entries name have been written in the same
    // transaction.
    PostStatements::addPostsToFeed(context, key, ids);
  });
  co_await std::move(task);
}

core::Stream<QList<PostModel>> ProfileOfflineRepository::watchProfilePosts(const QString& profileId) const {
  return posts_->watchFeedPostModels(profileFeedKey(profileId));
}

const core::Provider<std::shared_ptr<ProfileOfflineRepository>> profileOfflineRepositoryProvider(
    QStringLiteral("profileOfflineRepositoryProvider"), [](const core::Ref& ref) {
      return std::make_shared<ProfileOfflineRepository>(ref.watch(userProfileDaoProvider), ref.watch(postDaoProvider),
                                                        ref.watch(channelDaoProvider));
    });

}  // namespace quorvel
