#pragma once

#include "core/db/database_error.h"

namespace quorvel::core::db {

// Raised by every statement issued on a database handle after it was closed
// (sign-out resets the database while queries may still be in flight). The
// application's error guards recognise it by its text and drop it.
class ConnectionClosedError : public DatabaseError {
 public:
  ConnectionClosedError();

  static QString message();
};

}  // namespace quorvel::core::db
