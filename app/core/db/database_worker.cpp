#include "core/db/database_worker.h"

#include <sqlite3.h>

#include "core/db/cipher_scheme.h"
#include "core/db/connection_closed_error.h"
#include "core/db/database_error.h"
#include "core/db/database_files.h"
#include "core/log/log.h"

namespace quorvel::core::db {

DatabaseWorker::DatabaseWorker(DatabaseOptions options) : options_(std::move(options)) {}

DatabaseWorker::~DatabaseWorker() = default;

SqliteConnection& DatabaseWorker::connection() {
  if (closed_) throw ConnectionClosedError();
  if (!connection_) connection_ = openConnection();
  return *connection_;
}

std::unique_ptr<SqliteConnection> DatabaseWorker::openKeyed() {
  auto connection = SqliteConnection::open(options_.path);
  // The cipher is named before the key, as the SQLCipher-compatible format
  // needs; the key itself goes through the key API, never into SQL text.
  if (cipherSchemeOf(options_.path) == CipherScheme::sqlcipherCompatible) {
    connection->executeScript(QStringLiteral("PRAGMA cipher = 'sqlcipher'; PRAGMA legacy = 4;"));
  }
  connection->applyKey(options_.key);
  // Temporary tables and indices stay in memory (the library is built that
  // way); say so for the connection as well.
  connection->executeScript(QStringLiteral("PRAGMA temp_store = MEMORY;"));
  return connection;
}

namespace {
// What a file that cannot be used as it stands answers at its first read: not
// a database (another key, another format) or malformed (cut off, damaged).
bool isUnreadableFile(const DatabaseError& error) {
  const int primary = error.code() & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Ends the transaction a failure left open. The failure is what the caller
// hears of; a rollback that fails too (the connection is gone) adds nothing.
void rollBack(SqliteConnection& conn) {
  if (!conn.inTransaction()) return;
  try {
    conn.executeScript(QStringLiteral("ROLLBACK;"));
  } catch (...) {
  }
}
}  // namespace

bool DatabaseWorker::readable(SqliteConnection& connection, QString* why) {
  // A wrong key is silent until the first read of the file; a file cut off
  // at a page boundary fails there too (it is shorter than its header says).
  try {
    connection.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return true;
  } catch (const DatabaseError& error) {
    if (!isUnreadableFile(error)) throw;
    if (why) {
      *why = (error.code() & 0xff) == SQLITE_CORRUPT
                 ? QStringLiteral("the file is damaged (%1)").arg(QString::fromUtf8(sqlite3_errstr(error.code())))
                 : QStringLiteral("the file cannot be read with the stored key (%1)")
                       .arg(QString::fromUtf8(sqlite3_errstr(error.code())));
    }
    return false;
  }
}

std::unique_ptr<SqliteConnection> DatabaseWorker::openConnection() {
  if (options_.key.isEmpty()) throw DatabaseError(QStringLiteral("Refusing to open the database without a key"));
  auto connection = openKeyed();
  QString why;
  if (!readable(*connection, &why)) {
    if (!options_.rebuildWhenUndecryptable) {
      throw DatabaseError(QStringLiteral("Database: %1").arg(why), SQLITE_NOTADB);
    }
    // The cache starts over; say so once, without the file's name or key.
    debugPrint(QStringLiteral("Database: %1; it is deleted and rebuilt empty").arg(why));
    connection.reset();
    const QStringList failed = DatabaseFiles::remove(options_.path);
    if (!failed.isEmpty()) {
      throw DatabaseError(QStringLiteral("The database file cannot be read and %1 of its files cannot be deleted")
                              .arg(failed.size()),
                          SQLITE_NOTADB);
    }
    connection = openKeyed();
    if (!readable(*connection)) {
      throw DatabaseError(QStringLiteral("The rebuilt database file cannot be read"), SQLITE_NOTADB);
    }
  }
  // Every page read from the file is decrypted first; a page cache of 8 MiB
  // (the default is 2 MiB) keeps a feed of a few thousand posts with its
  // media decrypted once. The cache fills only as pages are read. (Set once
  // the file is known to be readable: the pragma reads the file.)
  connection->executeScript(QStringLiteral("PRAGMA cache_size = -8192;"));
  // The file belongs to this connection alone (one client runs at a time, and
  // a reset closes the connection before the files go): the lock taken by the
  // first statement is kept until the connection closes. Each transaction then
  // skips taking and dropping the file lock and the check of the file's change
  // counter, which here means reading and decrypting its first page, and the
  // journal is kept between writes, its header cleared, instead of being
  // created and deleted for each one.
  connection->executeScript(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE;"));
  migrate(*connection);
  return connection;
}

void DatabaseWorker::migrate(SqliteConnection& connection) {
  // Foreign keys are off while the schema changes and on for everything after.
  connection.executeScript(QStringLiteral("PRAGMA foreign_keys = OFF;"));
  const int version = connection.userVersion();
  if (version != options_.schemaVersion || options_.recreateOnOpen) {
    // Schema and version in one transaction: an interrupted first start
    // leaves an empty file at version 0, never a half-made schema.
    connection.executeScript(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
      if (version == 0 && !options_.recreateOnOpen) {
        if (options_.onCreate) options_.onCreate(connection);
      } else if (options_.onUpgrade) {
        options_.onUpgrade(connection, version);
      }
      connection.setUserVersion(options_.schemaVersion);
      connection.executeScript(QStringLiteral("COMMIT;"));
    } catch (...) {
      if (connection.inTransaction()) connection.executeScript(QStringLiteral("ROLLBACK;"));
      throw;
    }
    options_.recreateOnOpen = false;
  }
  if (options_.onOpen) options_.onOpen(connection);
  connection.executeScript(QStringLiteral("PRAGMA foreign_keys = ON;"));
  if (connection.selectValue(QStringLiteral("PRAGMA foreign_keys")).toInt() != 1) {
    throw DatabaseError(QStringLiteral("Foreign keys could not be switched on"));
  }
}

void DatabaseWorker::runWrite(const std::function<void(WriteContext&)>& body) {
  SqliteConnection& conn = connection();
  WriteContext context(conn);
  conn.executeScript(QStringLiteral("BEGIN IMMEDIATE;"));
  try {
    body(context);
    conn.executeScript(QStringLiteral("COMMIT;"));
  } catch (...) {
    rollBack(conn);
    throw;
  }
  runWatchers(context.updates());
}

void DatabaseWorker::runRead(const std::function<void(SqliteConnection&)>& body) {
  SqliteConnection& conn = connection();
  if (conn.inTransaction()) {
    body(conn);
    return;
  }
  conn.execute(QStringLiteral("BEGIN"));
  try {
    body(conn);
  } catch (...) {
    rollBack(conn);
    throw;
  }
  conn.execute(QStringLiteral("COMMIT"));
}

void DatabaseWorker::runWatchers(const QList<TableUpdate>& updates) {
  if (updates.isEmpty() || watches_.isEmpty()) return;
  const QSet<QString> tables = options_.updateRules.affectedTables(updates);
  const auto watches = watches_;
  for (const Watch& watch : watches) {
    if (watch.tables.intersects(tables)) runWatch(watch, tables);
  }
}

void DatabaseWorker::runWatch(const Watch& watch, const QSet<QString>& touched) {
  try {
    runRead([&](SqliteConnection& connection) { watch.run(connection, touched); });
  } catch (...) {
    if (watch.fail) watch.fail(std::current_exception());
  }
}

void DatabaseWorker::addWatch(quint64 id, Watch watch) {
  if (closed_) {
    if (watch.fail) watch.fail(std::make_exception_ptr(ConnectionClosedError()));
    return;
  }
  watches_.insert(id, watch);
  runWatch(watch, watch.tables);
}

void DatabaseWorker::removeWatch(quint64 id) { watches_.remove(id); }

void DatabaseWorker::close() {
  closed_ = true;
  watches_.clear();
  connection_.reset();
}

}  // namespace quorvel::core::db
