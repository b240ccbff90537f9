#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Messages of the older messenger, keyed by their numeric id.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_MESSAGES_COLUMNS(C) \
  C(id, "id", Integer, NotNull, nullptr, nullptr) \
  C(date, "date", DateTime, NotNull, nullptr, nullptr) \
  C(editedAt, "edited_at", DateTime, Null, nullptr, nullptr) \
  C(deletedAt, "deleted_at", DateTime, Null, nullptr, nullptr) \
  C(senderId, "sender_id", Text, NotNull, nullptr, nullptr) \
  C(textContent, "text_content", Text, NotNull, "''", nullptr) \
  C(messageThreadId, "message_thread_id", Text, NotNull, nullptr, "REFERENCES threads (id) ON DELETE CASCADE") \
  C(isTemp, "is_temp", Boolean, NotNull, "0", nullptr)

QUORVEL_DB_TABLE_INTEGER_KEY(Messages, "messages", QUORVEL_MESSAGES_COLUMNS, "id")

}  // namespace quorvel
