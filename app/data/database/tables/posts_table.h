#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The cached posts: one row per post received from the core API. `owner_id` and `channel_id`
// name their rows by value only (no reference).
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_POSTS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(typeString, "type", Text, NotNull, nullptr, nullptr) \
  C(body, "body", Text, NotNull, nullptr, nullptr) \
  C(createdAt, "created_at", DateTime, NotNull, nullptr, nullptr) \
  C(isEditable, "is_editable", Boolean, NotNull, "0", nullptr) \
  C(isDeletable, "is_deletable", Boolean, NotNull, "0", nullptr) \
  C(isPinnable, "is_pinnable", Boolean, NotNull, "0", nullptr) \
  C(commentCount, "comment_count", Integer, NotNull, "0", nullptr) \
  C(likeCount, "like_count", Integer, NotNull, "0", nullptr) \
  C(isLiked, "is_liked", Boolean, NotNull, "0", nullptr) \
  C(prayerCount, "prayer_count", Integer, NotNull, "0", nullptr) \
  C(isPrayed, "is_prayed", Boolean, NotNull, "0", nullptr) \
  C(praiseCount, "praise_count", Integer, NotNull, "0", nullptr) \
  C(isPraised, "is_praised", Boolean, NotNull, "0", nullptr) \
  C(isOwner, "is_owner", Boolean, NotNull, "0", nullptr) \
  C(isFeed, "is_feed", Boolean, NotNull, "0", nullptr) \
  C(isViewed, "is_viewed", Boolean, NotNull, "0", nullptr) \
  C(isFirstPost, "is_first_post", Boolean, NotNull, "0", nullptr) \
  C(isSecondPost, "is_second_post", Boolean, NotNull, "0", nullptr) \
  C(pinnedAt, "pinned_at", DateTime, Null, nullptr, nullptr) \
  C(ownerId, "owner_id", Text, Null, nullptr, nullptr) \
  C(channelId, "channel_id", Text, Null, nullptr, nullptr)

QUORVEL_DB_TABLE(Posts, "posts", QUORVEL_POSTS_COLUMNS, "id")

}  // namespace quorvel
