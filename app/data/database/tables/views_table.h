#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The queue of post views waiting to be sent, one per post.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_VIEWS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(typeString, "type", Text, NotNull, nullptr, nullptr) \
  C(viewedAt, "viewed_at", DateTime, NotNull, nullptr, nullptr) \
  C(meta, "meta", Text, NotNull, nullptr, nullptr)

QUORVEL_DB_TABLE(Views, "views", QUORVEL_VIEWS_COLUMNS, "id")

}  // namespace quorvel
