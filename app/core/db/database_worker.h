#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <exception>
#include <functional>
#include <memory>

#include "core/db/database_options.h"
#include "core/db/sqlite_connection.h"
#include "core/db/write_context.h"

namespace quorvel::core::db {

// Owns the one SQLite connection of a database and lives on the database's
// own thread; every method runs there. The connection is opened, keyed,
// checked and migrated by the first statement.
class DatabaseWorker : public QObject {
  Q_OBJECT

 public:
  struct Watch {
    QSet<QString> tables;
    // Runs the query and hands its result on; throws on failure. It is told
    // the tables the write that woke it touched (on its first run, its own).
    std::function<void(SqliteConnection&, const QSet<QString>& touched)> run;
    std::function<void(std::exception_ptr)> fail;
  };

  explicit DatabaseWorker(DatabaseOptions options);
  ~DatabaseWorker() override;

  // The open connection; opens it on first use. Throws ConnectionClosedError
  // once closed, and the opening error while the file cannot be opened.
  SqliteConnection& connection();
  bool isOpen() const { return connection_ != nullptr; }
  bool isClosed() const { return closed_; }

  // Runs body in a transaction; after the commit the watched queries of the
  // tables it wrote (extended by the update rules) run again.
  void runWrite(const std::function<void(WriteContext&)>& body);
  // Runs body in one read transaction (inside the transaction under way, if
  // any): its statements see one state of the file, and whether the file
  // changed since the last statement (its first page read and decrypted) is
  // checked once rather than by every statement.
  void runRead(const std::function<void(SqliteConnection&)>& body);

  void addWatch(quint64 id, Watch watch);
  void removeWatch(quint64 id);
  void close();

 private:
  std::unique_ptr<SqliteConnection> openConnection();
  std::unique_ptr<SqliteConnection> openKeyed();
  bool readable(SqliteConnection& connection, QString* why = nullptr);
  void migrate(SqliteConnection& connection);
  void runWatchers(const QList<TableUpdate>& updates);
  void runWatch(const Watch& watch, const QSet<QString>& touched);

  DatabaseOptions options_;
  std::unique_ptr<SqliteConnection> connection_;
  QHash<quint64, Watch> watches_;
  bool closed_ = false;
};

}  // namespace quorvel::core::db
