#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/notification_model.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace quorvel {

// The member's notifications and last-read date on the core API.
class NotificationRepository {
 public:
  explicit NotificationRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/notificationsV1004: the list in the server's order.
  QCoro::Task<QList<NotificationModel>> fetchNotifications();
  // POST /api/notifications/{id}/readV1004: the notification as answered.
  QCoro::Task<NotificationModel> postNotificationRead(QString id);
  // POST and GET /api/notifications/date: the server's last-read date, or
  // none when it has none.
  QCoro::Task<std::optional<QDateTime>> postReadDate();
  QCoro::Task<std::optional<QDateTime>> getReadDate();

 private:
  std::shared_ptr<core::HttpClient> client_;
};

// The date of an answer to the date requests: the "read_at" text of the
// body's "data" object, none when absent or null.
std::optional<QDateTime> readDateAnswer(const QJsonObject& body, const char* where);

extern const core::Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider;

}  // namespace quorvel
