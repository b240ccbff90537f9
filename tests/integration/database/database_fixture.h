#pragma once

#include "support/task_result.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <variant>

#include "core/db/connection_closed_error.h"
#include "core/db/sqlite_connection.h"
#include "core/storage/memory_secure_storage.h"
#include "data/database/app_database.h"
#include "data/database/main_database_opener.h"

namespace quorvel::testing {

// A main database in a fresh temporary application-support directory, with
// its key in memory-backed secure storage.
class DatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  std::shared_ptr<AppDatabase> build() { return QCoro::waitFor(opener.build()); }
  QString path() const { return opener.databasePath(); }
  QString storedKey() const { return storage.values().value(QString::fromLatin1(MainDatabaseOpener::kKeyName)); }

  // (public: free helpers of the tests use it too)
 public:
  // Waits for a task on a nested event loop and rethrows its failure here
  // (QCoro::waitFor alone never returns when the task fails).
  template <typename T>
  static T wait(QCoro::Task<T>&& task) {
    return resultOf(std::move(task));
  }

 protected:
  // Lets every event already posted to the UI thread (watch deliveries) run,
  // by a round trip through the database worker.
  static void drain(AppDatabase& db) {
    wait(db.database().read([](core::db::SqliteConnection&) { return 0; }));
  }

  // A second, independent connection to the file, keyed the same way.
  static std::unique_ptr<core::db::SqliteConnection> openRaw(const QString& file, const QString& key) {
    auto connection = core::db::SqliteConnection::open(file);
    connection->executeScript(QStringLiteral("PRAGMA cipher = 'sqlcipher'; PRAGMA legacy = 4;"));
    connection->applyKey(key.toLatin1());
    return connection;
  }

  QTemporaryDir dir;
  core::MemorySecureStorage storage;
  MainDatabaseOpener opener{storage, dir.path()};
};

// Collects what a watched query delivers.
template <typename T>
struct Emissions {
  QList<T> values;
  QList<QString> errors;

  auto onData() {
    return [this](const T& value) { values.append(value); };
  }
  auto onError() {
    return [this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        errors.append(QString::fromUtf8(e.what()));
      }
    };
  }
};

}  // namespace quorvel::testing
