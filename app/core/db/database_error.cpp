#include "core/db/database_error.h"

namespace quorvel::core::db {

DatabaseError::DatabaseError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), code_(code) {}

}  // namespace quorvel::core::db
