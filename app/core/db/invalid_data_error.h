#pragma once

#include "core/db/database_error.h"

namespace quorvel::core::db {

// A write refused before any statement ran: the text names the table and each
// failing field with its reason, never a value.
class InvalidDataError : public DatabaseError {
 public:
  explicit InvalidDataError(const QString& message) : DatabaseError(message) {}
};

}  // namespace quorvel::core::db
