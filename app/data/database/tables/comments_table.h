#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Cached comments of posts; `post_id` has no reference, comments outlive their post row.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_COMMENTS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(body, "body", Text, Null, nullptr, nullptr) \
  C(postId, "post_id", Text, Null, nullptr, nullptr) \
  C(createdAt, "created_at", DateTime, Null, nullptr, nullptr) \
  C(updatedAt, "updated_at", DateTime, Null, nullptr, nullptr) \
  C(isUpdated, "is_updated", Boolean, NotNull, "0", nullptr) \
  C(isEditable, "is_editable", Boolean, NotNull, "0", nullptr) \
  C(isDeleted, "is_deleted", Boolean, NotNull, "0", nullptr) \
  C(isLiked, "is_liked", Boolean, NotNull, "0", nullptr) \
  C(likeCount, "like_count", Integer, NotNull, "0", nullptr) \
  C(ownerId, "owner_id", Text, Null, nullptr, nullptr) \
  C(ownerFullName, "owner_full_name", Text, Null, nullptr, nullptr) \
  C(ownerProfilePictureId, "owner_profile_picture_id", Text, Null, nullptr, nullptr) \
  C(mentionsJson, "mentions_json", Text, Null, nullptr, nullptr)

QUORVEL_DB_TABLE(Comments, "comments", QUORVEL_COMMENTS_COLUMNS, "id")

}  // namespace quorvel
