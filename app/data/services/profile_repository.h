#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/image_model.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace quorvel {

// The profile requests of the core API.
class ProfileRepository {
 public:
  explicit ProfileRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/profiles: the signed-in member's profile object under `data`.
  QCoro::Task<QJsonObject> fetchOwnProfile();
  // GET /api/profiles/{id}: that member's profile object under `data`.
  QCoro::Task<QJsonObject> fetchProfile(QString profileId);
  // POST /api/profiles with exactly first_name, last_name, bio, location_id
  // (null without one) and location_notify; the saved profile under `data`.
  QCoro::Task<QJsonObject> postProfile(QString bio, QString firstName, QString lastName,
                                       std::optional<qint64> locationId, bool locationNotify);
  // GET /api/v1/profiles/{id}/posts?cursor=...: the whole answer (the cursor
  // is sent also when empty).
  QCoro::Task<QJsonObject> fetchProfilePostsPage(QString cursor, QString profileId);
  // The picture uploads: the file as the multipart part "file".
  QCoro::Task<ImageModel> postProfilePicture(QString filePath, core::HttpClient::Progress progress);
  QCoro::Task<ImageModel> postBackgroundImage(QString filePath, core::HttpClient::Progress progress);
  // GET /api/profile-deletion-request: the boolean `result` of the answer;
  // any other value fails.
  QCoro::Task<bool> deletionRequested();
  // POST /api/profile-deletion-request without a body; the answer is not read.
  QCoro::Task<void> requestDeletion();
  // Moderators: GET /api/profiles/{id}/stats (the `data` object); POST
  // /api/profiles/{id}/sign-out; POST and DELETE /api/profiles/{id}/block
  // (the profile under `data`).
  QCoro::Task<QJsonObject> fetchProfileStats(QString profileId);
  QCoro::Task<void> signOutProfile(QString profileId);
  QCoro::Task<QJsonObject> block(QString profileId, bool blocked);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider;

}  // namespace quorvel
