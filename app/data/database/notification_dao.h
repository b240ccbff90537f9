#pragma once

#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of the notification list.
class NotificationDao : public DatabaseAccessor {
 public:
  explicit NotificationDao(AppDatabase& database);

  const NotificationsTable& notifications() const;
};

}  // namespace quorvel
