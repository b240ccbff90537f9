/*
 * Joins the profile requests with the local cache: what the server answers is parsed, saved, and
 * then seen by the screens through the cache's streams. Loading a profile or a page of posts
 * survives a RequestError by falling back to what is cached; the other operations let the error
 * through. Uploads, edits and blocks write to the cache only after the server has answered, so a
 * refused change leaves it as it was. The coroutines copy the repository pointers before their
 * first wait, so they do not depend on this service staying alive.
 */
#include "data/services/profile_service.h"

#include "core/http/request_error.h"
#include "data/api/response_body.h"
#include "data/services/post_service.h"
#include "data/services/profile_offline_repository.h"
#include "data/services/profile_repository.h"

#include <stdexcept>

namespace quorvel {

ProfileService::ProfileService(std::shared_ptr<ProfileRepository> remote,
                               std::shared_ptr<ProfileOfflineRepository> offline)
    : remote_(std::move(remote)), offline_(std::move(offline)) {}

// Shared by the own and the foreign profile. The stream is handed out only after the request has
// ended and a fetched profile is saved, so the caller waits for the network even when a cached
// profile exists.
QCoro::Task<core::Stream<std::optional<ProfileModel>>> ProfileService::fetchAndWatch(bool own,
                                                                                     std::optional<QString> id) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  std::shared_ptr<ProfileOfflineRepository> offline = offline_;
  std::optional<ProfileModel> fetched;
  try {
    // An id is missing only for the own profile, whose request does not need one; watchProfile
    // passes an id in every case.
    auto request = own ? remote->fetchOwnProfile() : remote->fetchProfile(id.value_or(QString()));
    const QJsonObject json = co_await std::move(request);
    fetched = ProfileModel::fromJson(json);
  } catch (const core::RequestError&) {
    // Offline or refused: the cached profile is shown.
  }
  if (fetched) {
    // Saved before the watch is made, so the stream starts from the fresh row.
    auto save = offline->saveProfile(*fetched);
    co_await std::move(save);
    // Watches the id the server returned, not the one passed in; for the own profile this works
    // even when no id was given.
    co_return offline->watchCachedProfile(fetched->id());
  }
  // Reached when the fetch failed. Without an id there is no row to look up, so the caller gets an
  // error instead of a stream.
  if (!id) throw std::runtime_error("The own profile cannot be shown without a signed-in member");
  co_return offline->watchCachedProfile(*id);
}

QCoro::Task<core::Stream<std::optional<ProfileModel>>> ProfileService::watchOwnProfile(std::optional<QString> userId) {
  return fetchAndWatch(true, std::move(userId));
}

QCoro::Task<core::Stream<std::optional<ProfileModel>>> ProfileService::watchProfile(QString profileId) {
  return fetchAndWatch(false, std::move(profileId));
}

core::Stream<std::optional<ProfileModel>> ProfileService::watchCachedProfile(const QString& profileId) const {
  return offline_->watchCachedProfile(profileId);
}

QCoro::Task<ProfileModel> ProfileService::updateProfile(QString bio, QString firstName, QString lastName,
                                                        std::optional<qint64> locationId, bool locationNotify) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  std::shared_ptr<ProfileOfflineRepository> offline = offline_;
  auto request = remote->postProfile(std::move(bio), std::move(firstName), std::move(lastName), locationId,
                                     locationNotify);
  const QJsonObject json = co_await std::move(request);
  ProfileModel profile = ProfileModel::fromJson(json);
  // The server's version of the profile is stored, not the values passed in, and streams watching
  // it pick up the change.
  auto save = offline->saveProfile(profile);
  co_await std::move(save);
  co_return profile;
}

// The posts themselves go to the cache and are read through watchProfilePosts; the returned page
// carries only the paging fields and whether the request failed.
QCoro::Task<ProfilePostsPage> ProfileService::fetchProfilePosts(QString cursor, QString profileId) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  std::shared_ptr<ProfileOfflineRepository> offline = offline_;
  QJsonObject body;
  try {
    // Cursor and id are copied, not moved, since both are needed again after the wait.
    auto request = remote->fetchProfilePostsPage(cursor, profileId);
    body = co_await std::move(request);
  } catch (const core::RequestError&) {
    // The cursor that failed is given back as the next one, so the caller can ask for the same
    // page again. With "abc" the result has nextCursor "abc" and offline true, and the cached list
    // is untouched.
    co_return ProfilePostsPage{.meta = CursorMeta<PostModel>{.nextCursor = cursor}, .offline = true};
  }
  const PostsPage page = readPostsPage(body, "GET /api/v1/profiles/{id}/posts");
  // An empty cursor means the first page, which replaces the stored list; any other cursor adds to
  // it.
  auto store = offline->saveProfilePosts(profileId, page.posts, cursor.isEmpty());
  co_await std::move(store);
  // A missing `meta` becomes an empty object, so the three fields read from it end up as none
  // instead of failing the page.
  const QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
  const QJsonValue perPage = meta.value(QStringLiteral("per_page"));
  const QJsonValue path = meta.value(QStringLiteral("path"));
  const QJsonValue previous = meta.value(QStringLiteral("prev_cursor"));
  co_return ProfilePostsPage{
      .meta = CursorMeta<PostModel>{.path = path.isString() ? std::optional<QString>(path.toString()) : std::nullopt,
                                    .perPage = perPage.isDouble() ? std::optional<int>(perPage.toInt()) : std::nullopt,
                                    .nextCursor = page.nextCursor,
                                    .prevCursor = previous.isString() ? std::optional<QString>(previous.toString())
                                                                      : std::nullopt},
      .offline = false};
}

core::Stream<QList<PostModel>> ProfileService::watchProfilePosts(const QString& profileId) const {
  return offline_->watchProfilePosts(profileId);
}

QCoro::Task<void> ProfileService::clearCachedLocation(QString profileId) {
  std::shared_ptr<ProfileOfflineRepository> offline = offline_;
  auto clear = offline->clearLocation(std::move(profileId));
  co_await std::move(clear);
}

QCoro::Task<ImageModel> ProfileService::uploadProfilePicture(core::HttpClient::Progress progress, QString filePath,
                                                             QString profileId) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  std::shared_ptr<ProfileOfflineRepository> offline = offline_;
  auto upload = remote->postProfilePicture(std::move(filePath), std::move(progress));
  // A failed upload throws here, before the cache is touched. If the save below fails instead, the
  // server already has the new picture.
  ImageModel image = co_await std::move(upload);
  auto save = offline->saveProfilePicture(std::move(profileId), image);
  co_await std::move(save);
  co_return image;
}

// Same order as uploadProfilePicture, but the image goes to the background endpoint and the row's
// background column.
QCoro::Task<ImageModel> ProfileService::uploadBanner(core::HttpClient::Progress progress, QString filePath,
                                                     QString profileId) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  std::shared_ptr<ProfileOfflineRepository> offline = offline_;
  auto upload = remote->postBackgroundImage(std::move(filePath), std::move(progress));
  ImageModel image = co_await std::move(upload);
  auto save = offline->saveBackgroundImage(std::move(profileId), image);
  co_await std::move(save);
  co_return image;
}

QCoro::Task<bool> ProfileService::deletionRequested() {
  std::shared_ptr<ProfileRepository> remote = remote_;
  auto request = remote->deletionRequested();
  co_return co_await std::move(request);
}

QCoro::Task<void> ProfileService::requestDeletion() {
  std::shared_ptr<ProfileRepository> remote = remote_;
  auto request = remote->requestDeletion();
  co_await std::move(request);
}

QCoro::Task<ProfileStatsModel> ProfileService::fetchProfileStats(QString profileId) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  // Statistics are parsed and returned without being cached, and a failed request has no fallback.
  const QJsonObject stats = co_await remote->fetchProfileStats(std::move(profileId));
  co_return ProfileStatsModel::fromJson(stats);
}

QCoro::Task<void> ProfileService::signOutProfile(QString profileId) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  co_await remote->signOutProfile(std::move(profileId));
}

QCoro::Task<ProfileModel> ProfileService::blockUser(QString profileId) { return setBlocked(std::move(profileId), true); }

QCoro::Task<ProfileModel> ProfileService::unblockUser(QString profileId) {
  return setBlocked(std::move(profileId), false);
}

// The answer holds the whole profile, so saving it updates the cached row and open streams show
// the new state without another fetch.
QCoro::Task<ProfileModel> ProfileService::setBlocked(QString profileId, bool blocked) {
  std::shared_ptr<ProfileRepository> remote = remote_;
  std::shared_ptr<ProfileOfflineRepository> offline = offline_;
  const QJsonObject saved = co_await remote->block(std::move(profileId), blocked);
  const ProfileModel profile = ProfileModel::fromJson(saved);
  co_await offline->saveProfile(profile);
  co_return profile;
}

// Both repositories are watched, so the service is built from the instances their providers
// currently hold.
const core::Provider<std::shared_ptr<ProfileService>> profileServiceProvider(
    QStringLiteral("profileServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<ProfileService>(ref.watch(profileRepositoryProvider),
                                              ref.watch(profileOfflineRepositoryProvider));
    });

// ref is taken by value, so the coroutine frame owns it for as long as the load runs.
const core::FutureProvider<bool> deletionRequestProvider(
    QStringLiteral("deletionRequestProvider"), [](core::Ref ref) -> QCoro::Task<bool> {
      // The service is looked up before the first wait, and the local reference keeps it alive
      // until the answer is in.
      const std::shared_ptr<ProfileService> service = ref.watch(profileServiceProvider);
      auto load = service->deletionRequested();
      co_return co_await std::move(load);
    });

}  // namespace quorvel
