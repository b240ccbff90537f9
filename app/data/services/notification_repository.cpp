/*
 * Sends the notification requests and turns each reply into models or an optional date. Every
 * method follows the same path: request, wait, responseObject on the reply, then a reader for the
 * expected shape. Nothing is cached or stored here.
 */
#include "data/services/notification_repository.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"
#include "data/models/json_read.h"

namespace quorvel {

const core::Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider(
    QStringLiteral("notificationRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<NotificationRepository>(ref.watch(apiClientProvider)); });

namespace {
const QString kDatePath = QStringLiteral("/api/notifications/date");
}  // namespace

// Shared by the POST and GET date requests, so both answers are read alike; `where` carries the
// request's name into both readers.
std::optional<QDateTime> readDateAnswer(const QJsonObject& body, const char* where) {
  return jsonread::optionalDateTime(dataObject(body, where), "read_at", where);
}

QCoro::Task<QList<NotificationModel>> NotificationRepository::fetchNotifications() {
  // The coroutine holds its own reference to the client, so the request can finish after the
  // repository is gone.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/notificationsV1004"));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonObject body = responseObject(reply, "GET /api/notificationsV1004");
  co_return readEach<NotificationModel>(dataObjects(body, "GET /api/notificationsV1004"), readNotification);
}

// The id is taken by value because a coroutine copies its parameters into its frame; a reference
// could dangle after the first wait.
QCoro::Task<NotificationModel> NotificationRepository::postNotificationRead(QString id) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request =
      client->post(QStringLiteral("/api/notifications/") + core::pathSegment(id) + QStringLiteral("/readV1004"));
  const core::HttpReply reply = co_await std::move(request);
  // The body itself is the notification here, whereas the list and the dates are taken from inside
  // the body.
  co_return readNotification(responseObject(reply, "POST /api/notifications/{id}/readV1004"));
}

QCoro::Task<std::optional<QDateTime>> NotificationRepository::postReadDate() {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(kDatePath);
  const core::HttpReply reply = co_await std::move(request);
  co_return readDateAnswer(responseObject(reply, "POST /api/notifications/date"), "POST /api/notifications/date");
}

QCoro::Task<std::optional<QDateTime>> NotificationRepository::getReadDate() {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(kDatePath);
  const core::HttpReply reply = co_await std::move(request);
  co_return readDateAnswer(responseObject(reply, "GET /api/notifications/date"), "GET /api/notifications/date");
}

}  // namespace quorvel
