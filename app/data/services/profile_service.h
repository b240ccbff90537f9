#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/cursor_meta.h"
#include "data/models/image_model.h"
#include "data/models/post_model.h"
#include "data/models/profile_model.h"
#include "data/models/profile_stats_model.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

class ProfileOfflineRepository;
class ProfileRepository;

// One page of a profile's posts as fetched: its cursor data, and whether the
// request failed for want of an answer (the posts themselves go to the cache).
struct ProfilePostsPage {
  CursorMeta<PostModel> meta;
  bool offline = false;
};

// The one entry point of the profile pages: profiles and their posts are
// fetched into the cache and always shown from it.
class ProfileService {
 public:
  ProfileService(std::shared_ptr<ProfileRepository> remote, std::shared_ptr<ProfileOfflineRepository> offline);

  // Fetches and caches the signed-in member's profile, then watches the
  // cached row (of the fetched id, else of `userId`). A failed request
  // (no answer or an error status) only skips the fetch; other failures,
  // and no id at all, fail.
  QCoro::Task<core::Stream<std::optional<ProfileModel>>> watchOwnProfile(std::optional<QString> userId);
  // The same for another member's profile.
  QCoro::Task<core::Stream<std::optional<ProfileModel>>> watchProfile(QString profileId);
  core::Stream<std::optional<ProfileModel>> watchCachedProfile(const QString& profileId) const;
  // Sends the editable set and caches the saved profile; every failure is
  // passed on and nothing is written before the server accepted.
  QCoro::Task<ProfileModel> updateProfile(QString bio, QString firstName, QString lastName,
                                          std::optional<qint64> locationId, bool locationNotify = true);
  // One page of the profile's posts into the cache (an empty cursor replaces
  // the list). A failed request stores nothing and answers the asked cursor
  // as the next one, marked offline.
  QCoro::Task<ProfilePostsPage> fetchProfilePosts(QString cursor, QString profileId);
  core::Stream<QList<PostModel>> watchProfilePosts(const QString& profileId) const;
  // The cached location of the profile removed, nothing sent.
  QCoro::Task<void> clearCachedLocation(QString profileId);
  // Uploads a new picture or banner and caches it as the profile's.
  QCoro::Task<ImageModel> uploadProfilePicture(core::HttpClient::Progress progress, QString filePath,
                                               QString profileId);
  QCoro::Task<ImageModel> uploadBanner(core::HttpClient::Progress progress, QString filePath, QString profileId);
  QCoro::Task<bool> deletionRequested();
  QCoro::Task<void> requestDeletion();
  // Moderators: a member's post counts; signing the member out on every
  // device; blocking and unblocking, which cache and return the saved profile.
  QCoro::Task<ProfileStatsModel> fetchProfileStats(QString profileId);
  QCoro::Task<void> signOutProfile(QString profileId);
  QCoro::Task<ProfileModel> blockUser(QString profileId);
  QCoro::Task<ProfileModel> unblockUser(QString profileId);

 private:
  QCoro::Task<ProfileModel> setBlocked(QString profileId, bool blocked);
  QCoro::Task<core::Stream<std::optional<ProfileModel>>> fetchAndWatch(bool own, std::optional<QString> id);

  std::shared_ptr<ProfileRepository> remote_;
  std::shared_ptr<ProfileOfflineRepository> offline_;
};

extern const core::Provider<std::shared_ptr<ProfileService>> profileServiceProvider;

// Whether the server holds a deletion request of the signed-in account;
// invalidated after a request is sent.
extern const core::FutureProvider<bool> deletionRequestProvider;

}  // namespace quorvel
