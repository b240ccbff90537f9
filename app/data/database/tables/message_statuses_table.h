#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Per message and person: when it was sent, received and read.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_MESSAGE_STATUSES_COLUMNS(C) \
  C(messageId, "message_id", Integer, NotNull, nullptr, "REFERENCES messages (id) ON DELETE CASCADE") \
  C(userId, "user_id", Text, NotNull, nullptr, nullptr) \
  C(statusType, "status_type", Text, NotNull, nullptr, nullptr) \
  C(date, "date", DateTime, NotNull, nullptr, nullptr)

QUORVEL_DB_TABLE(MessageStatuses, "message_statuses", QUORVEL_MESSAGE_STATUSES_COLUMNS, "message_id", "user_id", "status_type")

}  // namespace quorvel
