#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Key-value pairs of the sync bookkeeping.
#define QUORVEL_MESSAGING_CONFIG_COLUMNS(C)    \
  C(key, "key", Text, NotNull, nullptr, nullptr) \
  C(value, "value", Text, NotNull, nullptr, nullptr)

QUORVEL_DB_TABLE(MessagingConfig, "messaging_config", QUORVEL_MESSAGING_CONFIG_COLUMNS, "key")

}  // namespace quorvel
