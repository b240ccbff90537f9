#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Conversations of the older messenger.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_THREADS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(latestMessageId, "latest_message_id", Integer, Null, nullptr, "REFERENCES messages (id) ON DELETE SET NULL")

QUORVEL_DB_TABLE(Threads, "threads", QUORVEL_THREADS_COLUMNS, "id")

}  // namespace quorvel
