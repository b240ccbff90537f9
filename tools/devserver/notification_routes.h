#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel::devserver {

class DevServer;
class FeedStore;
class HttpRequest;

// The member's notifications on the local backend: several of every kind,
// about the seeded posts, channels and members, the newest a few minutes old
// and the oldest some weeks. Payloads come as the server sends them: mostly
// objects, some as JSON text and one encoded twice. Tests reach the store to
// change it.
class NotificationStore {
 public:
  // The seed, dated back from `now`.
  NotificationStore(const FeedStore& feed, const QDateTime& now);

  // Newest first.
  const QList<QJsonObject>& notifications() const { return notifications_; }
  QJsonObject notification(const QString& id) const;
  // Adds or replaces a notification (kept newest first); empties the list.
  void put(const QJsonObject& notification);
  void clear() { notifications_.clear(); }
  // Marks one read; false when there is none with the id.
  bool markRead(const QString& id);

  // The date up to which the member has seen the list; none at first.
  std::optional<QDateTime> readAt;

 private:
  QList<QJsonObject> notifications_;
};

// GET /api/notificationsV1004, POST /api/notifications/{id}/readV1004 and
// GET and POST /api/notifications/date, for a signed-in request.
void installNotificationRoutes(DevServer& server, std::shared_ptr<NotificationStore> store,
                               std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
