/*
 * Sends the profile requests of the API and hands back the raw JSON object or, for uploads, the
 * image model. Most methods follow one path: take a reference to the client, send, wait, then let
 * responseObject and dataObject unwrap the answer under a label naming the endpoint. Nothing is
 * cached and no error is caught here, so failures reach the caller. Turning the JSON into models
 * and storing it is left to ProfileService.
 */
#include "data/services/profile_repository.h"

#include "core/http/http_request_options.h"
#include "core/value/value_json.h"
#include "data/api/api_client.h"
#include "data/api/image_upload.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider(
    QStringLiteral("profileRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ProfileRepository>(ref.watch(apiClientProvider)); });

namespace {
// Shared by the GET that asks for the state and the POST that files the request.
const QString kDeletionPath = QStringLiteral("/api/profile-deletion-request");
}  // namespace

QCoro::Task<QJsonObject> ProfileRepository::fetchOwnProfile() {
  // Here and below, the local reference keeps the client alive during the wait, even if the
  // repository is destroyed; members are not used after a co_await.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/profiles"));
  const core::HttpReply reply = co_await std::move(request);
  co_return dataObject(responseObject(reply, "GET /api/profiles"), "GET /api/profiles");
}

QCoro::Task<QJsonObject> ProfileRepository::fetchProfile(QString profileId) {
  std::shared_ptr<core::HttpClient> client = client_;
  // The id goes through pathSegment, so it fills one segment of the path whatever characters it
  // holds.
  auto request = client->get(QStringLiteral("/api/profiles/") + core::pathSegment(profileId));
  const core::HttpReply reply = co_await std::move(request);
  co_return dataObject(responseObject(reply, "GET /api/profiles/{id}"), "GET /api/profiles/{id}");
}

QCoro::Task<QJsonObject> ProfileRepository::postProfile(QString bio, QString firstName, QString lastName,
                                                        std::optional<qint64> locationId, bool locationNotify) {
  std::shared_ptr<core::HttpClient> client = client_;
  QJsonObject body;
  body.insert(QStringLiteral("first_name"), firstName);
  body.insert(QStringLiteral("last_name"), lastName);
  body.insert(QStringLiteral("bio"), bio);
  // The key is sent even without a location, as null, so the body has the same five keys in either
  // case. JSON numbers are doubles here, which hold whole numbers exactly up to 2^53.
  body.insert(QStringLiteral("location_id"),
              locationId ? QJsonValue(double(*locationId)) : QJsonValue(QJsonValue::Null));
  body.insert(QStringLiteral("location_notify"), locationNotify);
  auto request = client->post(QStringLiteral("/api/profiles"), QJsonValue(body));
  const core::HttpReply reply = co_await std::move(request);
  co_return dataObject(responseObject(reply, "POST /api/profiles"), "POST /api/profiles");
}

QCoro::Task<QJsonObject> ProfileRepository::fetchProfilePostsPage(QString cursor, QString profileId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/v1/profiles/") + core::pathSegment(profileId) +
                                 QStringLiteral("/posts"),
                             {{QStringLiteral("cursor"), cursor}});
  const core::HttpReply reply = co_await std::move(request);
  // Returned whole, not just `data`, because ProfileService::fetchProfilePosts also reads the
  // paging fields under `meta`.
  co_return responseObject(reply, "GET /api/v1/profiles/{id}/posts");
}

QCoro::Task<ImageModel> ProfileRepository::postProfilePicture(QString filePath, core::HttpClient::Progress progress) {
  // Not a coroutine: the task of uploadImageFile is passed straight on, and client_ is handed over
  // as an argument before this method returns.
  return uploadImageFile(client_, QStringLiteral("/api/profile-pictures"), std::move(filePath), std::move(progress));
}

QCoro::Task<ImageModel> ProfileRepository::postBackgroundImage(QString filePath,
                                                               core::HttpClient::Progress progress) {
  return uploadImageFile(client_, QStringLiteral("/api/background-images"), std::move(filePath),
                         std::move(progress));
}

QCoro::Task<bool> ProfileRepository::deletionRequested() {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(kDeletionPath);
  const core::HttpReply reply = co_await std::move(request);
  // A missing `result` gives an undefined value, which fails the check below like a wrong type
  // does.
  const QJsonValue result = responseObject(reply, "GET /api/profile-deletion-request").value(QStringLiteral("result"));
  // Strict on purpose of the type: true and false pass, while 1, "true" and null throw, so an odd
  // answer is not taken for "no deletion requested".
  if (!result.isBool()) {
    throw core::JsonError(QStringLiteral("GET /api/profile-deletion-request: `result` is not a boolean"));
  }
  co_return result.toBool();
}

QCoro::Task<void> ProfileRepository::requestDeletion() {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(kDeletionPath);
  // The reply is dropped, but a failed request still throws from the co_await, so a normal return
  // means the request went through.
  co_await std::move(request);
}

QCoro::Task<QJsonObject> ProfileRepository::fetchProfileStats(QString profileId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/profiles/") + core::pathSegment(profileId) + QStringLiteral("/stats"));
  const core::HttpReply reply = co_await std::move(request);
  co_return dataObject(responseObject(reply, "GET /api/profiles/{id}/stats"), "GET /api/profiles/{id}/stats");
}

QCoro::Task<void> ProfileRepository::signOutProfile(QString profileId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(QStringLiteral("/api/profiles/") + core::pathSegment(profileId) + QStringLiteral("/sign-out"));
  co_await std::move(request);
}

QCoro::Task<QJsonObject> ProfileRepository::block(QString profileId, bool blocked) {
  std::shared_ptr<core::HttpClient> client = client_;
  const QString path = QStringLiteral("/api/profiles/") + core::pathSegment(profileId) + QStringLiteral("/block");
  // Both directions use the same path and differ only in the verb: POST sets the block, DELETE
  // lifts it.
  auto request = blocked ? client->post(path) : client->deleteRequest(path);
  const core::HttpReply reply = co_await std::move(request);
  // The label carries no verb because it serves both requests.
  co_return dataObject(responseObject(reply, "/api/profiles/{id}/block"), "/api/profiles/{id}/block");
}

}  // namespace quorvel
