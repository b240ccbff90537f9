#pragma once

#include <QHashFunctions>
#include <QString>

namespace quorvel::core::db {

// The kind of write a statement made to a table. Unknown is a custom statement
// that only names the tables it writes.
enum class UpdateKind { Insert, Update, Delete, Unknown };

// One table a write touched, with the kind of write.
struct TableUpdate {
  QString table;
  UpdateKind kind = UpdateKind::Unknown;

  bool operator==(const TableUpdate&) const = default;
};

inline size_t qHash(const TableUpdate& update, size_t seed = 0) {
  return qHashMulti(seed, update.table, static_cast<int>(update.kind));
}

}  // namespace quorvel::core::db
