/*
 * Column list that the table macro expands into the SQL table and its C++ side, so a field, its
 * SQL name and its default change together. Each row belongs to an existing messaging_messages row
 * and is deleted with it while foreign keys are enforced. An insert that leaves out upload_state
 * gets 'uploaded', so a file staged here needs its state, and usually local_path, written
 * explicitly.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The files of messages, received ones and those staged on this device.
#define QUORVEL_MESSAGING_ATTACHMENTS_COLUMNS(C)                                                              \
  C(id, "id", Text, NotNull, nullptr, nullptr)                                                                \
  C(clientId, "client_id", Text, Null, nullptr, nullptr)                                                      \
  C(messageId, "message_id", Text, NotNull, nullptr, "REFERENCES messaging_messages (id) ON DELETE CASCADE") \
  C(userId, "user_id", Text, Null, nullptr, nullptr)                                                          \
  C(fileName, "file_name", Text, NotNull, "''", nullptr)                                                      \
  C(mimeType, "mime_type", Text, NotNull, "''", nullptr)                                                      \
  C(size, "size", Integer, Null, nullptr, nullptr)                                                            \
  C(width, "width", Integer, Null, nullptr, nullptr)                                                          \
  C(height, "height", Integer, Null, nullptr, nullptr)                                                        \
  C(hasThumbnail, "has_thumbnail", Boolean, NotNull, "0", nullptr)                                            \
  C(createdAt, "created_at", DateTime, NotNull, nullptr, nullptr)                                             \
  C(position, "position", Integer, NotNull, "0", nullptr)                                                     \
  C(localPath, "local_path", Text, Null, nullptr, nullptr)                                                    \
  C(uploadState, "upload_state", Text, NotNull, "'uploaded'", nullptr)                                        \
  C(uploadError, "upload_error", Text, Null, nullptr, nullptr)

// Only id is unique. Position defaults to 0 and is no part of the key, so two files of one message
// inserted without it both store 0 and need another sort key to break the tie.
QUORVEL_DB_TABLE(MessagingAttachments, "messaging_attachments", QUORVEL_MESSAGING_ATTACHMENTS_COLUMNS, "id")

}  // namespace quorvel
