#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Images; each row belongs to the one owner its owner column names.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_IMAGES_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(fileId, "file_id", Text, NotNull, nullptr, nullptr) \
  C(blurHash, "blur_hash", Text, NotNull, nullptr, nullptr) \
  C(ratio, "ratio", Real, NotNull, nullptr, nullptr) \
  C(createdAt, "created_at", DateTime, Null, nullptr, nullptr) \
  C(updatedAt, "updated_at", DateTime, Null, nullptr, nullptr) \
  C(postId, "post_id", Text, Null, nullptr, "REFERENCES posts (id) ON DELETE CASCADE") \
  C(channelId, "channel_id", Text, Null, nullptr, "REFERENCES channels (id) ON DELETE CASCADE") \
  C(memberId, "member_id", Text, Null, nullptr, "REFERENCES members (id) ON DELETE CASCADE") \
  C(memberSuggestionId, "member_suggestion_id", Text, Null, nullptr, "REFERENCES member_suggestions (id) ON DELETE CASCADE") \
  C(profileId, "profile_id", Text, Null, nullptr, "REFERENCES profiles (id) ON DELETE CASCADE") \
  C(connectionId, "connection_id", Text, Null, nullptr, "REFERENCES connections (id) ON DELETE CASCADE") \
  C(messageUserId, "message_user_id", Text, Null, nullptr, "REFERENCES message_users (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE(Images, "images", QUORVEL_IMAGES_COLUMNS, "id")

}  // namespace quorvel
