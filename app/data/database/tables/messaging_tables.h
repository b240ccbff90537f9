#pragma once

// The seven tables of the messaging mirror, in schema order: every table is
// created before the tables that refer to it.
#include "data/database/tables/messaging_threads_table.h"
#include "data/database/tables/messaging_participants_table.h"
#include "data/database/tables/messaging_messages_table.h"
#include "data/database/tables/messaging_users_table.h"
#include "data/database/tables/messaging_outbox_table.h"
#include "data/database/tables/messaging_config_table.h"
#include "data/database/tables/messaging_attachments_table.h"

// T(Name, getter) for each table, in schema order.
#define QUORVEL_MESSAGING_TABLES(T)         \
  T(MessagingThreads, messagingThreads)     \
  T(MessagingParticipants, messagingParticipants) \
  T(MessagingMessages, messagingMessages)   \
  T(MessagingUsers, messagingUsers)         \
  T(MessagingOutbox, messagingOutbox)       \
  T(MessagingConfig, messagingConfig)       \
  T(MessagingAttachments, messagingAttachments)
