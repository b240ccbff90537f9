#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Key-value flags and times that survive restarts.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_CONFIG_COLUMNS(C) \
  C(key, "key", Text, NotNull, nullptr, nullptr) \
  C(value, "value", Text, Null, nullptr, nullptr) \
  C(dateTimeValue, "date_time_value", DateTime, Null, nullptr, nullptr)

QUORVEL_DB_TABLE(Config, "config", QUORVEL_CONFIG_COLUMNS, "key")

}  // namespace quorvel
