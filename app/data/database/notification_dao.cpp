#include "data/database/notification_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

NotificationDao::NotificationDao(AppDatabase& database) : DatabaseAccessor(database) {}

const NotificationsTable& NotificationDao::notifications() const { return attachedDatabase().notifications(); }

}  // namespace quorvel
