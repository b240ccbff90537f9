#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The local copy of the notification list; `data` is JSON text.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_NOTIFICATIONS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(typeString, "type", Text, NotNull, nullptr, nullptr) \
  C(data, "data", Text, NotNull, nullptr, nullptr) \
  C(createdAt, "created_at", DateTime, NotNull, nullptr, nullptr) \
  C(isRead, "is_read", Boolean, NotNull, "0", nullptr)

QUORVEL_DB_TABLE(Notifications, "notifications", QUORVEL_NOTIFICATIONS_COLUMNS, "id")

}  // namespace quorvel
