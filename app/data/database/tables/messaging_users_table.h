/*
 * Stores people under their id, with names and country falling back to empty text while a picture
 * left out is null.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The people met in conversations.
#define QUORVEL_MESSAGING_USERS_COLUMNS(C)                  \
  C(id, "id", Text, NotNull, nullptr, nullptr)              \
  C(firstName, "first_name", Text, NotNull, "''", nullptr)  \
  C(lastName, "last_name", Text, NotNull, "''", nullptr)    \
  C(fullName, "full_name", Text, NotNull, "''", nullptr)    \
  C(country, "country", Text, NotNull, "''", nullptr)       \
  C(profilePictureJson, "profile_picture_json", Text, Null, nullptr, nullptr)

// No messaging table references this one, so a sender or participant may have no row here.
QUORVEL_DB_TABLE(MessagingUsers, "messaging_users", QUORVEL_MESSAGING_USERS_COLUMNS, "id")

}  // namespace quorvel
