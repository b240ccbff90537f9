#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Created with the schema and never written; images may point at its rows.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_MEMBER_SUGGESTIONS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(fullName, "full_name", Text, NotNull, "''", nullptr) \
  C(firstName, "first_name", Text, NotNull, "''", nullptr) \
  C(lastName, "last_name", Text, NotNull, "''", nullptr) \
  C(country, "country", Text, NotNull, "''", nullptr) \
  C(isMember, "is_member", Boolean, NotNull, "0", nullptr) \
  C(isSent, "is_sent", Boolean, NotNull, "0", nullptr) \
  C(channelId, "channel_id", Text, Null, nullptr, "REFERENCES channels (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE_READ_ONLY(MemberSuggestions, "member_suggestions", QUORVEL_MEMBER_SUGGESTIONS_COLUMNS, "id")

}  // namespace quorvel
