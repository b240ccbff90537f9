#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The ordered attachment references of cached posts.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_ATTACHMENTS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(attachmentType, "attachment_type", Text, NotNull, nullptr, nullptr) \
  C(attachmentId, "attachment_id", Text, NotNull, nullptr, nullptr) \
  C(order, "order", Integer, NotNull, nullptr, nullptr) \
  C(postId, "post_id", Text, NotNull, nullptr, "REFERENCES posts (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE(Attachments, "attachments", QUORVEL_ATTACHMENTS_COLUMNS, "id")

}  // namespace quorvel
