#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The upload queue of post creation and editing: what the user composed.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_PENDING_POSTS_COLUMNS(C) \
  C(id, "id", Integer, NotNull, nullptr, nullptr) \
  C(postId, "post_id", Text, Null, nullptr, nullptr) \
  C(type, "type", Text, NotNull, nullptr, nullptr) \
  C(body, "body", Text, NotNull, nullptr, nullptr) \
  C(channelId, "channel_id", Text, NotNull, nullptr, nullptr) \
  C(options, "options", TextList, NotNull, "'[]'", nullptr)

QUORVEL_DB_TABLE_INTEGER_KEY(PendingPosts, "pending_posts", QUORVEL_PENDING_POSTS_COLUMNS, "id")

}  // namespace quorvel
