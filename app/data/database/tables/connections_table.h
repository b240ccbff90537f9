#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Author summaries of posts and comments.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_CONNECTIONS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(fullName, "full_name", Text, NotNull, nullptr, nullptr) \
  C(profilePictureId, "profile_picture_id", Text, Null, nullptr, nullptr)

QUORVEL_DB_TABLE(Connections, "connections", QUORVEL_CONNECTIONS_COLUMNS, "id")

}  // namespace quorvel
