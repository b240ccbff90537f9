#pragma once

#include "core/reactive/stream.h"
#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of the notification list.
class NotificationDao : public DatabaseAccessor {
 public:
  explicit NotificationDao(AppDatabase& database);

  const NotificationsTable& notifications() const;

  // The notification list, newest first, again after every change.
  core::Stream<QList<NotificationsTableData>> watchNotificationRows() const;

  // The table afterwards holds exactly the given notifications.
  QCoro::Task<void> replaceNotifications(QList<NotificationsTableCompanion> notifications);
  QCoro::Task<void> upsertNotificationRow(NotificationsTableCompanion notification);
};

}  // namespace quorvel
