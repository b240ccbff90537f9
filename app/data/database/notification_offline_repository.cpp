/*
 * Converts between notification rows and models, and offers the cached list in terms of models
 * only. Reads pass from the DAO's row stream through a per-row conversion, writes go the other way
 * and finish when the DAO's task does. The unread count is a plain function over models and reads
 * nothing from the database.
 */
#include "data/database/notification_offline_repository.h"

#include "data/database/notification_dao.h"

namespace quorvel {

NotificationModel notificationModelFromRow(const NotificationsTableData& row) {
  return NotificationModel{
      .id = row.id, .typeString = row.typeString, .data = row.data, .createdAt = row.createdAt, .isRead = row.isRead};
}

// Since isRead is set like the other columns, saving a model that has it false writes false rather
// than leaving the column alone.
NotificationsTableCompanion toNotificationsCompanion(const NotificationModel& notification) {
  return NotificationsTableCompanion{.id = notification.id(),
                                     .typeString = notification.typeString(),
                                     .data = notification.data(),
                                     .createdAt = notification.createdAt(),
                                     .isRead = notification.isRead()};
}

int unreadNotificationCount(const QList<NotificationModel>& notifications, const QDateTime& lastReadAt) {
  int count = 0;
  for (const NotificationModel& notification : notifications) {
    // Both conditions must hold. With a last-read time of 10:00, unread entries created at 9:59,
    // 10:00 and 10:01 give a count of 1.
    if (!notification.isRead() && notification.createdAt() > lastReadAt) ++count;
  }
  return count;
}

NotificationOfflineRepository::NotificationOfflineRepository(std::shared_ptr<NotificationDao> dao)
    : dao_(std::move(dao)) {}

core::Stream<QList<NotificationModel>> NotificationOfflineRepository::watchLocalNotifications() const {
  // Each emission builds a fresh list in the order of the rows, so the DAO's sorting carries over
  // to the models.
  return dao_->watchNotificationRows().map([](const QList<NotificationsTableData>& rows) {
    QList<NotificationModel> models;
    models.reserve(rows.size());
    for (const NotificationsTableData& row : rows) models.append(notificationModelFromRow(row));
    return models;
  });
}

QCoro::Task<void> NotificationOfflineRepository::replaceLocalNotifications(QList<NotificationModel> notifications) {
  QList<NotificationsTableCompanion> rows;
  rows.reserve(notifications.size());
  for (const NotificationModel& notification : notifications) rows.append(toNotificationsCompanion(notification));
  auto task = dao_->replaceNotifications(std::move(rows));
  co_await std::move(task);
}

QCoro::Task<void> NotificationOfflineRepository::saveNotification(NotificationModel notification) {
  auto task = dao_->upsertNotificationRow(toNotificationsCompanion(notification));
  co_await std::move(task);
}

}  // namespace quorvel
