#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Files attached to messages of the older messenger.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_MESSAGE_ATTACHMENTS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(ownerId, "owner_id", Text, NotNull, nullptr, nullptr) \
  C(messageId, "message_id", Integer, NotNull, nullptr, "REFERENCES messages (id) ON DELETE CASCADE") \
  C(fileName, "file_name", Text, NotNull, "''", nullptr) \
  C(mimeType, "mime_type", Text, NotNull, "''", nullptr)

QUORVEL_DB_TABLE(MessageAttachments, "message_attachments", QUORVEL_MESSAGE_ATTACHMENTS_COLUMNS, "id")

}  // namespace quorvel
