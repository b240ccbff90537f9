/*
 * Links people to conversations, one row per pair, removed together with the thread.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The members of a conversation.
#define QUORVEL_MESSAGING_PARTICIPANTS_COLUMNS(C)                                                          \
  C(id, "id", Text, NotNull, nullptr, nullptr)                                                             \
  C(threadId, "thread_id", Text, NotNull, nullptr, "REFERENCES messaging_threads (id) ON DELETE CASCADE") \
  C(userId, "user_id", Text, NotNull, nullptr, nullptr)

// The pair is the key, so one user can be in many threads but once in each. The id column is
// required yet not unique.
QUORVEL_DB_TABLE(MessagingParticipants, "messaging_participants", QUORVEL_MESSAGING_PARTICIPANTS_COLUMNS, "thread_id",
                 "user_id")

}  // namespace quorvel
