#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Members of the older messenger's conversations.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_THREAD_MEMBERS_COLUMNS(C) \
  C(threadId, "thread_id", Text, NotNull, nullptr, "REFERENCES threads (id) ON DELETE CASCADE") \
  C(userId, "user_id", Text, NotNull, nullptr, nullptr)

QUORVEL_DB_TABLE(ThreadMembers, "thread_members", QUORVEL_THREAD_MEMBERS_COLUMNS, "thread_id", "user_id")

}  // namespace quorvel
