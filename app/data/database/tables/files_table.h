#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// File attachments of cached posts.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_FILES_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(name, "name", Text, NotNull, nullptr, nullptr) \
  C(size, "size", Integer, NotNull, nullptr, nullptr) \
  C(mimeType, "mime_type", Text, NotNull, nullptr, nullptr) \
  C(postId, "post_id", Text, Null, nullptr, "REFERENCES posts (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE(Files, "files", QUORVEL_FILES_COLUMNS, "id")

}  // namespace quorvel
