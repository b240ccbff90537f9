#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Which cached posts make up which post feed.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_POST_FEED_INDEXES_COLUMNS(C) \
  C(feedKey, "feed_key", Text, NotNull, nullptr, nullptr) \
  C(postId, "post_id", Text, NotNull, nullptr, "REFERENCES posts (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE(PostFeedIndexes, "post_feed_indexes", QUORVEL_POST_FEED_INDEXES_COLUMNS, "feed_key", "post_id")

}  // namespace quorvel
