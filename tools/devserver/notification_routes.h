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

  // When set, a new notification arrives with a list request once the newest
  // is older than this (as members keep reacting while the client runs).
  std::optional<qint64> arrivalAfterSecs;
  // Adds the next arrival, created at `now`.
  void arrive(const QDateTime& now);

 private:
  QList<QJsonObject> notifications_;
  QList<QJsonObject> members_;
  QList<QJsonObject> posts_;
  QList<QJsonObject> channels_;
  QList<QJsonObject> managed_;
  int arrivals_ = 0;
};

// GET /api/notificationsV1004, POST /api/notifications/{id}/readV1004 and
// GET and POST /api/notifications/date, for a signed-in request.
void installNotificationRoutes(DevServer& server, std::shared_ptr<NotificationStore> store,
                               std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
