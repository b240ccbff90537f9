#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Videos of cached posts.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_VIDEOS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(blurHash, "blur_hash", Text, NotNull, nullptr, nullptr) \
  C(ratio, "ratio", Real, NotNull, nullptr, nullptr) \
  C(createdAt, "created_at", DateTime, Null, nullptr, nullptr) \
  C(updatedAt, "updated_at", DateTime, Null, nullptr, nullptr) \
  C(postId, "post_id", Text, Null, nullptr, "REFERENCES posts (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE(Videos, "videos", QUORVEL_VIDEOS_COLUMNS, "id")

}  // namespace quorvel
