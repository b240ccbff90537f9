#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/sql_row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel::core::db {

// The current row of a query being stepped: values read in place by column
// position, with SQLite's own conversions between storage classes. Valid only
// inside the row callback of SqliteConnection::query.
class ResultCursor {
 public:
  enum class Type { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

  explicit ResultCursor(sqlite3_stmt* stmt) : stmt_(stmt) {}

  int columnCount() const;
  // The column's name as the statement reports it (no table prefix).
  QByteArray columnName(int column) const;
  Type type(int column) const;
  bool isNull(int column) const { return type(column) == Type::Null; }
  qint64 integer(int column) const;
  double real(int column) const;
  QString text(int column) const;
  // The text last read from one column, with the bytes it was decoded from.
  struct PreviousText {
    QByteArray bytes;
    QString text;
    // Rows in a row whose text differed from the one before.
    int misses = 0;
  };
  // After this many rows in a row without a repeat, a column is taken to
  // hold texts of their own (ids, bodies) and is no longer compared or kept.
  static constexpr int kSharingGivenUpAfter = 32;
  // The same text, given as `previous` when that already holds it: a value
  // repeated from the row before (the post id of a post's media rows, a kind
  // column) is shared rather than decoded and allocated again. The stored
  // bytes are compared before anything is decoded; `previous` then holds the
  // text read. A column whose texts have not repeated for
  // kSharingGivenUpAfter rows is read plainly from then on, without the copy
  // kept for the comparison.
  QString text(int column, PreviousText& previous) const;
  // The UTF-8 bytes of the value's text form.
  QByteArray utf8(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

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
  // Runs one query with bound parameters and hands each row to onRow as it is
  // stepped, without copying its values.
  void query(const QString& sql, const QVariantList& params, const std::function<void(const ResultCursor&)>& onRow);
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
  // Texts are bound as UTF-8 held in `texts`, which must outlive the step.
  void bind(sqlite3_stmt* stmt, const QVariantList& params, const QString& sql, std::vector<QByteArray>& texts);
  [[noreturn]] void fail(int rc, const QString& context) const;

  sqlite3* db_;
  QString path_;
  struct CachedStatement {
    sqlite3_stmt* stmt;
    quint64 lastUse;
  };
  QHash<QString, CachedStatement> statements_;
  quint64 uses_ = 0;
};

}  // namespace quorvel::core::db
