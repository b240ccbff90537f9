#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The files to upload for a pending post, and the attachments an edited post keeps.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_PENDING_ATTACHMENTS_COLUMNS(C) \
  C(id, "id", Integer, NotNull, nullptr, "PRIMARY KEY AUTOINCREMENT") \
  C(pendingPostId, "pending_post_id", Integer, NotNull, nullptr, "REFERENCES pending_posts (id) ON DELETE CASCADE") \
  C(order, "order", Integer, NotNull, nullptr, nullptr) \
  C(type, "type", Text, NotNull, nullptr, nullptr) \
  C(path, "path", Text, NotNull, nullptr, nullptr) \
  C(size, "size", Integer, NotNull, nullptr, nullptr) \
  C(name, "name", Text, Null, nullptr, nullptr) \
  C(thumbnailPath, "thumbnail_path", Text, Null, nullptr, nullptr) \
  C(uploadUrl, "upload_url", Text, Null, nullptr, nullptr) \
  C(attachmentId, "attachment_id", Text, Null, nullptr, nullptr) \
  C(isUploaded, "is_uploaded", Boolean, NotNull, "0", nullptr)

QUORVEL_DB_TABLE_INTEGER_KEY(PendingAttachments, "pending_attachments", QUORVEL_PENDING_ATTACHMENTS_COLUMNS, "id")

}  // namespace quorvel
