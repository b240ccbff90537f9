/*
 * Gives the error one fixed text, which the constructor and callers both take from message().
 */
#include "core/db/connection_closed_error.h"

namespace quorvel::core::db {

ConnectionClosedError::ConnectionClosedError() : DatabaseError(message()) {}

QString ConnectionClosedError::message() {
  return QStringLiteral("Bad state: the connection was closed (isolate channel closed)");
}

}  // namespace quorvel::core::db
