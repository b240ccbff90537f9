#pragma once

#include <QDateTime>
#include <memory>

#include "core/reactive/stream.h"
#include "data/database/tables/notifications_table.h"
#include "data/models/notification_model.h"

namespace quorvel {

class NotificationDao;

// The model of a cached notification, every field copied.
NotificationModel notificationModelFromRow(const NotificationsTableData& row);
// The partial row of a notification with every column present.
NotificationsTableCompanion toNotificationsCompanion(const NotificationModel& notification);

// The notifications that count as unread: not marked read and created
// strictly after the last-read time.
int unreadNotificationCount(const QList<NotificationModel>& notifications, const QDateTime& lastReadAt);

// The cached notification list as models.
class NotificationOfflineRepository {
 public:
  explicit NotificationOfflineRepository(std::shared_ptr<NotificationDao> dao);

  // Newest first, again after every change of the list.
  core::Stream<QList<NotificationModel>> watchLocalNotifications() const;
  QCoro::Task<void> replaceLocalNotifications(QList<NotificationModel> notifications);
  QCoro::Task<void> saveNotification(NotificationModel notification);

 private:
  std::shared_ptr<NotificationDao> dao_;
};

}  // namespace quorvel
