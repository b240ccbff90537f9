#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// People the older messenger shows; their pictures are `images` rows.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_MESSAGE_USERS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(firstName, "first_name", Text, NotNull, "''", nullptr) \
  C(lastName, "last_name", Text, NotNull, "''", nullptr) \
  C(fullName, "full_name", Text, NotNull, "''", nullptr) \
  C(country, "country", Text, NotNull, "''", nullptr)

QUORVEL_DB_TABLE(MessageUsers, "message_users", QUORVEL_MESSAGE_USERS_COLUMNS, "id")

}  // namespace quorvel
