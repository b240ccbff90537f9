/*
 * Watches the notifications table as one list and writes it either whole, in a single transaction,
 * or one row at a time.
 */
#include "data/database/notification_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

NotificationDao::NotificationDao(AppDatabase& database) : DatabaseAccessor(database) {}

const NotificationsTable& NotificationDao::notifications() const { return attachedDatabase().notifications(); }

core::Stream<QList<NotificationsTableData>> NotificationDao::watchNotificationRows() const {
  // No filter is given, and `true` selects descending order on created_at.
  return watch<NotificationsTableData>({}, {{QStringLiteral("created_at"), true}});
}

QCoro::Task<void> NotificationDao::replaceNotifications(QList<NotificationsTableCompanion> notifications) {
  auto task = transaction([notifications = std::move(notifications)](core::db::WriteContext& context) {
    // The delete must come first: the insert-or-update alone would leave rows absent from the new
    // list. An empty list therefore clears the table.
    core::db::TableStatements::deleteWhere(context, NotificationsTableData::tableSpec(), {});
    core::db::TableStatements::insertOrUpdateAll(context, notifications);
  });
  co_await std::move(task);
}

QCoro::Task<void> NotificationDao::upsertNotificationRow(NotificationsTableCompanion notification) {
  auto task = insertOrUpdate(std::move(notification));
  co_await std::move(task);
}

}  // namespace quorvel
