#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The unfinished registration, at most one row.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_NEW_USERS_COLUMNS(C) \
  C(id, "id", Integer, NotNull, nullptr, "PRIMARY KEY AUTOINCREMENT") \
  C(firstName, "first_name", Text, Null, nullptr, nullptr) \
  C(secondName, "second_name", Text, Null, nullptr, nullptr) \
  C(dateOfBirth, "date_of_birth", Text, Null, nullptr, nullptr) \
  C(locationAddress, "location_address", Text, Null, nullptr, nullptr) \
  C(locationCountry, "location_country", Text, Null, nullptr, nullptr) \
  C(locationId, "location_id", Text, Null, nullptr, nullptr)

QUORVEL_DB_TABLE_INTEGER_KEY(NewUsers, "new_users", QUORVEL_NEW_USERS_COLUMNS, "id")

}  // namespace quorvel
