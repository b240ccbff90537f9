#include "core/db/sqlite_connection.h"

#include "core/db/database_files.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>

#include <cstring>

#include "core/db/database_error.h"

namespace quorvel::core::db {

namespace {
constexpr int kStatementCacheLimit = 128;

// Statement texts may be long; errors carry a bounded excerpt. They never hold
// values, which are always bound.
QString excerpt(const QString& sql) {
  constexpr int kMax = 160;
  return sql.size() > kMax ? sql.left(kMax) + QStringLiteral("...") : sql;
}

// The database file and its companions are readable by their owner only.
void keepPrivate(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("file:"))) return;
  constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // Created owner-only, before SQLite creates it with the default mode; its
  // journal and write-ahead files take the mode of the database file.
  QFile file(path);
  if (!file.exists()) {
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
    file.close();
  }
  for (const QString& companion : DatabaseFiles::of(path)) {
    if (QFile::exists(companion)) QFile::setPermissions(companion, kOwnerOnly);
  }
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path) {
  keepPrivate(path);
  sqlite3* db = nullptr;
  const QByteArray file = QFile::encodeName(path);
  const int rc =
      sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw DatabaseError(QStringLiteral("Cannot open the database file: %1").arg(message), rc);
  }
  sqlite3_extended_result_codes(db, 1);
  // One plan per statement whatever its bound values. Without this, a value
  // the planner looks at (a bound LIMIT, a LIKE pattern) marks the cached
  // statement stale at every new binding, and clearing the bindings after a
  // run marks it stale too: it would be parsed and planned again at every
  // run, as if it had never been cached.
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
  return std::unique_ptr<SqliteConnection>(new SqliteConnection(db, path));
}

SqliteConnection::SqliteConnection(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

SqliteConnection::~SqliteConnection() {
  for (const CachedStatement& cached : std::as_const(statements_)) sqlite3_finalize(cached.stmt);
  sqlite3_close_v2(db_);
}

void SqliteConnection::applyKey(const QByteArray& key) {
  if (key.isEmpty()) throw DatabaseError(QStringLiteral("Refusing to open the database without a key"));
  const int rc = sqlite3_key_v2(db_, "main", key.constData(), static_cast<int>(key.size()));
  if (rc != SQLITE_OK) fail(rc, QStringLiteral("applying the database key"));
}

void SqliteConnection::fail(int rc, const QString& context) const {
  const int extended = sqlite3_extended_errcode(db_);
  throw DatabaseError(QStringLiteral("SQLite error %1 (%2) while %3")
                          .arg(extended ? extended : rc)
                          .arg(QString::fromUtf8(sqlite3_errmsg(db_)), context),
                      extended ? extended : rc);
}

void SqliteConnection::executeScript(const QString& sql) {
  const QByteArray text = sql.toUtf8();
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(error);
    throw DatabaseError(QStringLiteral("SQLite error %1 (%2) while running: %3")
                            .arg(sqlite3_extended_errcode(db_))
                            .arg(message, excerpt(sql)),
                        sqlite3_extended_errcode(db_));
  }
}

sqlite3_stmt* SqliteConnection::prepare(const QString& sql) {
  ++uses_;
  const auto found = statements_.find(sql);
  if (found != statements_.end()) {
    found->lastUse = uses_;
    return found->stmt;
  }
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db_, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
  if (rc != SQLITE_OK) fail(rc, QStringLiteral("preparing: %1").arg(excerpt(sql)));
  if (statements_.size() >= kStatementCacheLimit) {
    // The least recently used statement makes room; the ones in steady use
    // (every row of every page write) stay prepared.
    auto oldest = statements_.begin();
    for (auto it = statements_.begin(); it != statements_.end(); ++it) {
      if (it->lastUse < oldest->lastUse) oldest = it;
    }
    sqlite3_finalize(oldest->stmt);
    statements_.erase(oldest);
  }
  statements_.insert(sql, CachedStatement{stmt, uses_});
  return stmt;
}

void SqliteConnection::bind(sqlite3_stmt* stmt, const QVariantList& params, const QString& sql,
                            std::vector<QByteArray>& texts) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != params.size()) {
    throw DatabaseError(QStringLiteral("Statement expects %1 parameters, %2 given: %3")
                            .arg(expected)
                            .arg(params.size())
                            .arg(excerpt(sql)));
  }
  texts.reserve(std::size_t(params.size()));
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& value = params.at(i);
    const int index = i + 1;
    int rc = SQLITE_OK;
    if (value.isNull()) {
      rc = sqlite3_bind_null(stmt, index);
    } else {
      switch (value.typeId()) {
        case QMetaType::Bool:
          rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
          break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
          rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          rc = sqlite3_bind_double(stmt, index, value.toDouble());
          break;
        case QMetaType::QByteArray: {
          const QByteArray bytes = value.toByteArray();
          rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::QDateTime:
          rc = sqlite3_bind_int64(stmt, index, value.toDateTime().toSecsSinceEpoch());
          break;
        default: {
          // Texts, and any other value as its text, are bound in the file's
          // encoding, UTF-8, so SQLite converts nothing itself; the bytes are
          // kept in `texts` until the statement is reset. A null text is the
          // empty text, never NULL (constData is never null).
          texts.push_back(value.toString().toUtf8());
          const QByteArray& utf8 = texts.back();
          rc = sqlite3_bind_text64(stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                   SQLITE_STATIC, SQLITE_UTF8);
          break;
        }
      }
    }
    if (rc != SQLITE_OK) fail(rc, QStringLiteral("binding parameter %1 of: %2").arg(index).arg(excerpt(sql)));
  }
}

namespace {
// Resets a statement when the scope ends, so a cached statement never keeps a
// read transaction open or holds bound values; the bytes of its bound texts
// are freed after that.
struct StatementReset {
  sqlite3_stmt* stmt;
  std::vector<QByteArray> texts = {};
  ~StatementReset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

QVariant columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                        sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
      return QVariant(
          QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
      return QVariant();
  }
}
}  // namespace

qint64 SqliteConnection::execute(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* stmt = prepare(sql);
  StatementReset reset{stmt};
  bind(stmt, params, sql, reset.texts);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(rc, QStringLiteral("running: %1").arg(excerpt(sql)));
  return sqlite3_changes64(db_);
}

QList<SqlRow> SqliteConnection::select(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* stmt = prepare(sql);
  StatementReset reset{stmt};
  bind(stmt, params, sql, reset.texts);
  auto columns = std::make_shared<SqlRow::Columns>();
  const int count = sqlite3_column_count(stmt);
  for (int i = 0; i < count; ++i) {
    const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
    columns->names.append(name);
    if (!columns->index.contains(name)) columns->index.insert(name, i);
  }
  std::shared_ptr<const SqlRow::Columns> shared = std::move(columns);
  QList<SqlRow> rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) values.append(columnValue(stmt, i));
    rows.append(SqlRow(shared, std::move(values)));
  }
  if (rc != SQLITE_DONE) fail(rc, QStringLiteral("querying: %1").arg(excerpt(sql)));
  return rows;
}

void SqliteConnection::query(const QString& sql, const QVariantList& params,
                             const std::function<void(const ResultCursor&)>& onRow) {
  sqlite3_stmt* stmt = prepare(sql);
  StatementReset reset{stmt};
  bind(stmt, params, sql, reset.texts);
  const ResultCursor cursor(stmt);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(cursor);
  if (rc != SQLITE_DONE) fail(rc, QStringLiteral("querying: %1").arg(excerpt(sql)));
}

int ResultCursor::columnCount() const { return sqlite3_column_count(stmt_); }

QByteArray ResultCursor::columnName(int column) const { return QByteArray(sqlite3_column_name(stmt_, column)); }

ResultCursor::Type ResultCursor::type(int column) const {
  return static_cast<Type>(sqlite3_column_type(stmt_, column));
}

qint64 ResultCursor::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double ResultCursor::real(int column) const { return sqlite3_column_double(stmt_, column); }

QString ResultCursor::text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QString ResultCursor::text(int column, PreviousText& previous) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const qsizetype size = sqlite3_column_bytes(stmt_, column);
  if (previous.misses >= kSharingGivenUpAfter) return QString::fromUtf8(text, size);
  // Equal bytes are the equal text, whatever its characters. The empty text
  // is never shared (it is not null).
  if (size > 0 && size == previous.bytes.size() && std::memcmp(text, previous.bytes.constData(), size) == 0) {
    previous.misses = 0;
    return previous.text;
  }
  if (++previous.misses >= kSharingGivenUpAfter) {
    previous.bytes = QByteArray();
    previous.text = QString();
    return QString::fromUtf8(text, size);
  }
  // The buffer keeps its capacity from row to row: no allocation once it
  // has held the longest text of the column.
  previous.bytes.resize(size);
  if (size > 0) std::memcpy(previous.bytes.data(), text, size);
  previous.text = QString::fromUtf8(text, size);
  return previous.text;
}

QByteArray ResultCursor::utf8(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QByteArray(text, sqlite3_column_bytes(stmt_, column));
}

QVariant SqliteConnection::selectValue(const QString& sql, const QVariantList& params) {
  const QList<SqlRow> rows = select(sql, params);
  return rows.isEmpty() || rows.first().size() == 0 ? QVariant() : rows.first().at(0);
}

qint64 SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int SqliteConnection::userVersion() { return selectValue(QStringLiteral("PRAGMA user_version")).toInt(); }

void SqliteConnection::setUserVersion(int version) {
  executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace quorvel::core::db
