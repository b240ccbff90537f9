/*
 * Declares the message rows between threads and attachments: thread_id points up to
 * messaging_threads, and the attachments point here, so deleting a thread cascades through its
 * messages to their files. An insert must supply id, thread_id, created_at and updated_at, which
 * have neither a default nor null. Leaving out send_state yields 'sent', so a message still
 * waiting has to state otherwise.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The messages of every conversation, those composed here and not yet
// confirmed included.
#define QUORVEL_MESSAGING_MESSAGES_COLUMNS(C)                                                              \
  C(id, "id", Text, NotNull, nullptr, nullptr)                                                             \
  C(threadId, "thread_id", Text, NotNull, nullptr, "REFERENCES messaging_threads (id) ON DELETE CASCADE") \
  C(senderId, "sender_id", Text, Null, nullptr, nullptr)                                                   \
  C(typeString, "type", Text, NotNull, "'text'", nullptr)                                                  \
  C(systemPayloadJson, "system_payload_json", Text, Null, nullptr, nullptr)                                \
  C(clientId, "client_id", Text, Null, nullptr, nullptr)                                                   \
  C(textContent, "text_content", Text, Null, nullptr, nullptr)                                             \
  C(deletedAt, "deleted_at", DateTime, Null, nullptr, nullptr)                                             \
  C(editedAt, "edited_at", DateTime, Null, nullptr, nullptr)                                               \
  C(countdownStart, "countdown_start", DateTime, Null, nullptr, nullptr)                                   \
  C(countdownEnd, "countdown_end", DateTime, Null, nullptr, nullptr)                                       \
  C(createdAt, "created_at", DateTime, NotNull, nullptr, nullptr)                                          \
  C(updatedAt, "updated_at", DateTime, NotNull, nullptr, nullptr)                                          \
  C(receiptsJson, "receipts_json", Text, Null, nullptr, nullptr)                                           \
  C(replyToId, "reply_to_id", Text, Null, nullptr, nullptr)                                                \
  C(replySnapshotJson, "reply_snapshot_json", Text, Null, nullptr, nullptr)                                \
  C(sendState, "send_state", Text, NotNull, "'sent'", nullptr)                                             \
  C(receivedAckedAt, "received_acked_at", DateTime, Null, nullptr, nullptr)

// Setting deleted_at is an ordinary update: the row and its attachments stay, because the cascade
// reacts only to a removed row. reply_to_id carries no reference, so it may name a message that is
// not stored. client_id is neither key nor unique in this list.
QUORVEL_DB_TABLE(MessagingMessages, "messaging_messages", QUORVEL_MESSAGING_MESSAGES_COLUMNS, "id")

}  // namespace quorvel
