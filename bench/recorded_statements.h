#pragma once

// The bare counterpart of a piece of database work, made from that work
// itself: the statements the client's connection runs are recorded once
// (with their bound values written into their text), then bare SQLite runs
// exactly those statements on the same file, opened with the same cipher,
// key, page cache and locking as the client opens it, each prepared before
// the timing and stepped to its end with every column of every row read in
// its own type. What is left between the two is the client's own work:
// binding, decoding rows into values and models, thread hand-offs, streams.
// SQLite leaves a page untouched when an update writes what it holds, so a
// write repeated with the same values is no write at all: work that writes
// is recorded in variants with other values, run in turn.
#include "core/db/cipher_scheme.h"
#include "core/db/database.h"
#include "core/db/sqlite_connection.h"

#include <QCoroTask>
#include <QString>
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <vector>

namespace quorvel::bench {

// Collects the statements a database's connection runs between start() and
// stop(), in the order they start.
class StatementRecording {
 public:
  void start(core::db::Database& database) { QCoro::waitFor(trace(database, true)); }
  // The statements recorded; the transaction ends of start() and stop()
  // themselves are left out.
  std::vector<std::string> stop(core::db::Database& database) {
    QCoro::waitFor(trace(database, false));
    std::lock_guard lock(mutex_);
    std::vector<std::string> recorded = std::move(sql_);
    if (!recorded.empty() && recorded.front() == "COMMIT") recorded.erase(recorded.begin());
    if (!recorded.empty() && recorded.back() == "BEGIN") recorded.pop_back();
    return recorded;
  }

 private:
  QCoro::Task<void> trace(core::db::Database& database, bool on) {
    auto task = database.read([this, on](core::db::SqliteConnection& connection) {
      if (on) {
        sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_STMT, &StatementRecording::onStatement, this);
      } else {
        sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);
      }
    });
    co_await std::move(task);
  }

  static int onStatement(unsigned, void* self, void* stmt, void* text) {
    // Statements of triggers come as comments naming the trigger: they run
    // inside the statement that fired them and are not stepped on their own.
    const char* unexpanded = static_cast<const char*>(text);
    if (unexpanded && unexpanded[0] == '-' && unexpanded[1] == '-') return 0;
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    auto* recording = static_cast<StatementRecording*>(self);
    {
      std::lock_guard lock(recording->mutex_);
      recording->sql_.emplace_back(expanded ? expanded : unexpanded);
    }
    sqlite3_free(expanded);
    return 0;
  }

  std::mutex mutex_;
  std::vector<std::string> sql_;
};

// Bare SQLite on the client's file, running recorded statements: each run
// the next of the recorded variants.
class BareReplay {
 public:
  BareReplay(const QString& path, const QByteArray& key, const std::vector<std::vector<std::string>>& variants) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      fail();
      return;
    }
    if (core::db::cipherSchemeOf(path) == core::db::CipherScheme::sqlcipherCompatible &&
        !exec("PRAGMA cipher = 'sqlcipher'; PRAGMA legacy = 4;")) {
      return;
    }
    // The client's connection settings (one plan per statement).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    if (sqlite3_key_v2(db_, "main", key.constData(), int(key.size())) != SQLITE_OK) {
      fail();
      return;
    }
    if (!exec("PRAGMA temp_store = MEMORY; SELECT count(*) FROM sqlite_master; PRAGMA cache_size = -8192; "
              "PRAGMA locking_mode = EXCLUSIVE; PRAGMA foreign_keys = ON;")) {
      return;
    }
    for (const std::vector<std::string>& statements : variants) {
      std::vector<sqlite3_stmt*>& prepared = prepared_.emplace_back();
      for (const std::string& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK) {
          fail();
          return;
        }
        if (stmt) prepared.push_back(stmt);
      }
    }
    if (prepared_.empty()) error_ = "nothing was recorded";
  }
  ~BareReplay() {
    for (const auto& prepared : prepared_) {
      for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
    }
    if (db_) sqlite3_close_v2(db_);
  }
  BareReplay(const BareReplay&) = delete;
  BareReplay& operator=(const BareReplay&) = delete;

  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The statements of one run.
  std::size_t statements() const { return prepared_.empty() ? 0 : prepared_.front().size(); }

  // Runs every statement of the next variant once, counting the rows read.
  // False on an error.
  bool run(qint64& rows) {
    const std::vector<sqlite3_stmt*>& prepared = prepared_[next_];
    next_ = (next_ + 1) % prepared_.size();
    for (sqlite3_stmt* stmt : prepared) {
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) readColumn(stmt, c);
      }
      sqlite3_reset(stmt);
      if (rc != SQLITE_DONE) {
        fail();
        return false;
      }
    }
    return true;
  }

  // What the reads saw, so that they cannot be left out.
  qint64 checksum() const { return checksum_; }

 private:
  void readColumn(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
      case SQLITE_INTEGER:
        checksum_ += sqlite3_column_int64(stmt, c);
        break;
      case SQLITE_FLOAT:
        checksum_ += qint64(sqlite3_column_double(stmt, c));
        break;
      case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        const int size = sqlite3_column_bytes(stmt, c);
        checksum_ += size + (size > 0 ? text[size - 1] : 0);
        break;
      }
      case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(stmt, c);
        const int size = sqlite3_column_bytes(stmt, c);
        checksum_ += size + (blob ? 1 : 0);
        break;
      }
      default:
        break;
    }
  }
  bool exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    fail();
    return false;
  }
  void fail() {
    if (error_.empty()) error_ = db_ ? sqlite3_errmsg(db_) : "the file did not open";
  }

  sqlite3* db_ = nullptr;
  std::vector<std::vector<sqlite3_stmt*>> prepared_;
  std::size_t next_ = 0;
  std::string error_;
  qint64 checksum_ = 0;
};

}  // namespace quorvel::bench
