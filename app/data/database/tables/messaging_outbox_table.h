/*
 * Declares queued operations whose thread_id and message_id are plain values without references,
 * so deleting a thread or message leaves its operations here. A row inserted with only the
 * required columns starts as 'queued', with 0 attempts and the payload '{}'.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The operations a member started that still have to reach the server.
#define QUORVEL_MESSAGING_OUTBOX_COLUMNS(C)                        \
  C(id, "id", Text, NotNull, nullptr, nullptr)                     \
  C(opType, "op_type", Text, NotNull, nullptr, nullptr)            \
  C(threadId, "thread_id", Text, NotNull, nullptr, nullptr)        \
  C(messageId, "message_id", Text, Null, nullptr, nullptr)         \
  C(clientId, "client_id", Text, Null, nullptr, nullptr)           \
  C(payloadJson, "payload_json", Text, NotNull, "'{}'", nullptr)   \
  C(state, "state", Text, NotNull, "'queued'", nullptr)            \
  C(attempts, "attempts", Integer, NotNull, "0", nullptr)          \
  C(lastError, "last_error", Text, Null, nullptr, nullptr)         \
  C(createdAt, "created_at", DateTime, NotNull, nullptr, nullptr)  \
  C(sequence, "sequence", Integer, NotNull, "0", nullptr)

// The key is id alone; sequence defaults to 0 and may repeat.
QUORVEL_DB_TABLE(MessagingOutbox, "messaging_outbox", QUORVEL_MESSAGING_OUTBOX_COLUMNS, "id")

}  // namespace quorvel
