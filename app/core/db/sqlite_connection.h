#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "core/db/sql_row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel::core::db {

// One SQLite connection. Not thread-safe: it belongs to the thread that uses
// it (the database worker). Prepared statements are cached by their text, so
// values always travel as bound parameters and repeated writes skip parsing.
class SqliteConnection {
 public:
  // Opens (creating when absent) the file at path. No statement runs.
  static std::unique_ptr<SqliteConnection> open(const QString& path);
  ~SqliteConnection();

  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Hands the key to the cipher layer through its key API, never inside SQL.
  void applyKey(const QByteArray& key);

  // Runs statements without parameters (pragmas, schema). Several may be given.
  void executeScript(const QString& sql);
  // Runs one statement with bound parameters; returns the number of changed rows.
  qint64 execute(const QString& sql, const QVariantList& params = {});
  // Runs one query with bound parameters and returns all its rows.
  QList<SqlRow> select(const QString& sql, const QVariantList& params = {});
  // The first column of the first row, or NULL.
  QVariant selectValue(const QString& sql, const QVariantList& params = {});

  qint64 lastInsertRowId() const;
  int userVersion();
  void setUserVersion(int version);
  bool inTransaction() const;
  sqlite3* handle() const { return db_; }
  const QString& path() const { return path_; }

 private:
  SqliteConnection(sqlite3* db, QString path);
  sqlite3_stmt* prepare(const QString& sql);
  void bind(sqlite3_stmt* stmt, const QVariantList& params, const QString& sql);
  [[noreturn]] void fail(int rc, const QString& context) const;

  sqlite3* db_;
  QString path_;
  QHash<QString, sqlite3_stmt*> statements_;
};

}  // namespace quorvel::core::db
