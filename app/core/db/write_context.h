#pragma once

#include <QList>
#include <functional>

#include "core/db/sqlite_connection.h"
#include "core/db/table_update.h"

namespace quorvel::core::db {

// The connection as a write sees it on the database worker: every statement
// reports the tables it wrote, and the database notifies the watched queries
// of those tables once the outermost transaction has committed.
class WriteContext {
 public:
  explicit WriteContext(SqliteConnection& connection) : connection_(connection) {}

  SqliteConnection& connection() { return connection_; }

  QList<SqlRow> select(const QString& sql, const QVariantList& params = {}) { return connection_.select(sql, params); }
  // Runs a statement and reports the given tables as written, whatever it changed.
  qint64 execute(const QString& sql, const QVariantList& params, const QList<TableUpdate>& writes);
  // The same for one table.
  qint64 executeWrite(const QString& sql, const QVariantList& params, const TableUpdate& write);
  // Runs a statement and reports the table only when it changed at least one row.
  qint64 executeIfChanged(const QString& sql, const QVariantList& params, const TableUpdate& write);
  qint64 lastInsertRowId() const { return connection_.lastInsertRowId(); }

  // Reports writes made some other way.
  void notify(const QList<TableUpdate>& writes) {
    for (const TableUpdate& write : writes) report(write);
  }
  // Runs body inside a savepoint: a failure undoes the body's statements and
  // its reports, and rethrows.
  void savepoint(const std::function<void()>& body);

  // Each table and kind once, in the order first reported.
  const QList<TableUpdate>& updates() const { return updates_; }
  void clearUpdates() { updates_.clear(); }

 private:
  void report(const TableUpdate& write) {
    if (!updates_.contains(write)) updates_.append(write);
  }

  SqliteConnection& connection_;
  QList<TableUpdate> updates_;
  int savepoints_ = 0;
};

}  // namespace quorvel::core::db
