#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Created with the schema and never written; images may point at its rows.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_MEMBERS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(fullName, "full_name", Text, NotNull, "''", nullptr) \
  C(country, "country", Text, NotNull, "''", nullptr) \
  C(canRemove, "can_remove", Boolean, NotNull, "0", nullptr) \
  C(channelId, "channel_id", Text, Null, nullptr, "REFERENCES channels (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE_READ_ONLY(Members, "members", QUORVEL_MEMBERS_COLUMNS, "id")

}  // namespace quorvel
