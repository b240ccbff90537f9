#pragma once

#include <QString>
#include <stdexcept>

namespace quorvel::core::db {

// An error reported by the database engine or raised around it. The text
// names statements and tables, never bound values: these errors reach logs.
class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const QString& message, int code = 0);

  // The SQLite result code (extended), 0 when the error did not come from SQLite.
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace quorvel::core::db
