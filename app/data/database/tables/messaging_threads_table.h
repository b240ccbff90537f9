/*
 * Declares the parent table of the messaging participants and messages, which is why a thread row
 * has to exist before either is inserted. The latest_message columns hold a copy of message data,
 * so a conversation can be listed without reading messaging_messages. Nothing in the schema
 * refreshes that copy; code that changes the newest message must also write it here.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// One conversation of the messaging mirror, with the summary of its newest message.
#define QUORVEL_MESSAGING_THREADS_COLUMNS(C)                                               \
  C(id, "id", Text, NotNull, nullptr, nullptr)                                             \
  C(typeString, "type", Text, NotNull, "'group'", nullptr)                                 \
  C(clientId, "client_id", Text, Null, nullptr, nullptr)                                   \
  C(name, "name", Text, Null, nullptr, nullptr)                                            \
  C(countdown, "countdown", Integer, Null, nullptr, nullptr)                               \
  C(unreadCount, "unread_count", Integer, NotNull, "0", nullptr)                           \
  C(createdAt, "created_at", DateTime, NotNull, nullptr, nullptr)                          \
  C(updatedAt, "updated_at", DateTime, NotNull, nullptr, nullptr)                          \
  C(lastActivityAt, "last_activity_at", DateTime, NotNull, nullptr, nullptr)               \
  C(latestMessageId, "latest_message_id", Text, Null, nullptr, nullptr)                    \
  C(latestMessageType, "latest_message_type", Text, Null, nullptr, nullptr)                \
  C(latestMessageSenderId, "latest_message_sender_id", Text, Null, nullptr, nullptr)       \
  C(latestMessageText, "latest_message_text", Text, Null, nullptr, nullptr)                \
  C(latestMessageCreatedAt, "latest_message_created_at", DateTime, Null, nullptr, nullptr) \
  C(latestMessageDeleted, "latest_message_deleted", Boolean, NotNull, "0", nullptr)        \
  C(latestMessageAttachmentsJson, "latest_message_attachments_json", Text, Null, nullptr, nullptr) \
  C(lastReadUpToId, "last_read_up_to_id", Text, Null, nullptr, nullptr)                    \
  C(unreadCountedUpToId, "unread_counted_up_to_id", Text, Null, nullptr, nullptr)          \
  C(hiddenAt, "hidden_at", DateTime, Null, nullptr, nullptr)

// latest_message_id, last_read_up_to_id and unread_counted_up_to_id have no reference, so they
// keep their value after the named message is deleted. A thread inserted without a summary has
// null in those columns but 0 in latest_message_deleted, so that flag alone does not show that a
// message exists.
QUORVEL_DB_TABLE(MessagingThreads, "messaging_threads", QUORVEL_MESSAGING_THREADS_COLUMNS, "id")

}  // namespace quorvel
