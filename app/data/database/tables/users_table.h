#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The signed-in user.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_USERS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(firstName, "first_name", Text, NotNull, "''", nullptr) \
  C(lastName, "last_name", Text, NotNull, "''", nullptr) \
  C(fullName, "full_name", Text, NotNull, "''", nullptr) \
  C(permissions, "permissions", TextList, NotNull, "'[]'", nullptr) \
  C(roles, "roles", TextList, NotNull, "'[]'", nullptr)

QUORVEL_DB_TABLE(Users, "users", QUORVEL_USERS_COLUMNS, "id")

}  // namespace quorvel
