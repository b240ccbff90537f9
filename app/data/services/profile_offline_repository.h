#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/database/tables/profiles_table.h"
#include "data/models/image_model.h"
#include "data/models/post_model.h"
#include "data/models/profile_model.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

class ChannelDao;
class PostDao;
class UserProfileDao;

// The feed key under which a profile's posts are cached: "profile_" + id.
QString profileFeedKey(const QString& profileId);

// The cached profiles of the main database: the profile rows with their
// picture and background image rows, and the profiles' post lists.
class ProfileOfflineRepository {
 public:
  ProfileOfflineRepository(std::shared_ptr<UserProfileDao> profiles, std::shared_ptr<PostDao> posts,
                           std::shared_ptr<ChannelDao> channels);

  // The profile row (every column written, so an emptied field is cleared)
  // and the image rows of its picture and background, in one transaction:
  // a watch of the row never sees the row before its pictures.
  QCoro::Task<void> saveProfile(ProfileModel profile);
  // The cached profile of this id with its pictures, again after every change
  // of the profiles table; none while it is not cached.
  core::Stream<std::optional<ProfileModel>> watchCachedProfile(const QString& profileId) const;
  // The row's location address, country and id emptied; nothing else changes.
  QCoro::Task<void> clearLocation(QString profileId);
  // A new picture: its image row (owned by the profile) and the row's
  // picture id, in one transaction.
  QCoro::Task<void> saveProfilePicture(QString profileId, ImageModel image);
  QCoro::Task<void> saveBackgroundImage(QString profileId, ImageModel image);
  // One page of the profile's posts under its feed key; the first page
  // replaces the list. One transaction.
  QCoro::Task<void> saveProfilePosts(QString profileId, QList<PostModel> posts, bool firstPage);
  // The cached posts of the profile in feed order, with their media, channel
  // and owner (50 ms of quiet between emissions).
  core::Stream<QList<PostModel>> watchProfilePosts(const QString& profileId) const;

  // The model of a cached row with the image rows its picture ids name
  // (each absent when the id or the row is missing); none for no row.
  static QCoro::Task<std::optional<ProfileModel>> cachedProfileFromRow(std::shared_ptr<UserProfileDao> profiles,
                                                                      std::optional<ProfilesTableData> row);

 private:
  QCoro::Task<void> savePicture(QString profileId, ImageModel image, bool background);

  std::shared_ptr<UserProfileDao> profiles_;
  std::shared_ptr<PostDao> posts_;
  std::shared_ptr<ChannelDao> channels_;
};

extern const core::Provider<std::shared_ptr<ProfileOfflineRepository>> profileOfflineRepositoryProvider;

}  // namespace quorvel
