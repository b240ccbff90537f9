#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Unsent comment drafts, one per post.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_POST_DRAFT_COMMENTS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(comment, "comment", Text, NotNull, nullptr, nullptr)

QUORVEL_DB_TABLE(PostDraftComments, "post_draft_comments", QUORVEL_POST_DRAFT_COMMENTS_COLUMNS, "id")

}  // namespace quorvel
