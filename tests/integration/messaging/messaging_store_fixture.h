/*
 * Opens an on-disk messaging database for each test and hands out its DAO, plus a repository built
 * over that DAO, so a test can write through one layer and check through another. Database calls
 * are asynchronous; wait runs a task to its end and returns its plain result. The static builders
 * make rows whose times come from whole seconds, which keeps ordering in a test predictable.
 */
#pragma once

#include "support/task_result.h"

#include "core/async/fake_clock.h"
#include "core/db/sqlite_connection.h"
#include "core/storage/memory_secure_storage.h"
#include "data/database/messaging_dao.h"
#include "data/database/messaging_database.h"
#include "data/database/messaging_database_provider.h"
#include "data/database/messaging_json.h"
#include "data/database/messaging_local_repository.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::testing {

// A messaging database in a fresh folder, keyed like the application's, with
// helpers to build rows.
class MessagingStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    key = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ=");
    db = std::make_shared<MessagingDatabase>(messagingDatabasePath(dir.path()), key.toLatin1());
    // Shares ownership with db while pointing at the DAO inside it, so a copy of dao that outlives
    // db still keeps the whole database object alive.
    dao = std::shared_ptr<MessagingDao>(db, &db->messagingDao());
    repo = std::make_shared<MessagingLocalRepository>(dao);
  }
  void TearDown() override {
    // Skipped when a test has closed the database itself, or when SetUp stopped at its assertion
    // before db was made.
    if (db && !db->isClosed()) wait(db->close());
  }

  template <typename T>
  static T wait(QCoro::Task<T>&& task) {
    return resultOf(std::move(task));
  }

  // Lets the deliveries already posted by the worker run.
  void drain() {
    wait(db->database().read([](core::db::SqliteConnection&) { return 0; }));
    QCoreApplication::processEvents();
  }

  // A second connection to the file, keyed the same way (default cipher).
  std::unique_ptr<core::db::SqliteConnection> openRaw() const {
    auto connection = core::db::SqliteConnection::open(messagingDatabasePath(dir.path()));
    connection->applyKey(key.toLatin1());
    return connection;
  }

  static QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

  // One number sets all three times: thread("a") is created, updated and last active at 1970-01-01
  // 00:16:40 UTC.
  static MessagingThreadModel thread(const QString& id, qint64 updated = 1000) {
    return MessagingThreadModel{.id = id,
                                .typeString = QStringLiteral("direct"),
                                .createdAt = at(updated),
                                .updatedAt = at(updated),
                                .lastActivityAt = at(updated)};
  }
  static MessagingMessageModel message(const QString& id, const QString& threadId, qint64 created,
                                       const QString& text = QStringLiteral("hi")) {
    return MessagingMessageModel{.id = id,
                                 .threadId = threadId,
                                 .senderId = QStringLiteral("u2"),
                                 .textContent = text,
                                 .createdAt = at(created),
                                 .updatedAt = at(created)};
  }
  static MessagingAttachmentModel attachment(const QString& id, const QString& path = {}) {
    // An empty path becomes no local path at all, not an empty string.
    return MessagingAttachmentModel{.id = id,
                                    .fileName = id + QStringLiteral(".png"),
                                    .mimeType = QStringLiteral("image/png"),
                                    .createdAt = at(5),
                                    .localPath = path.isEmpty() ? std::nullopt : std::optional(path)};
  }

  // Declared first and so destroyed last: the folder is removed only after the fixture has let go
  // of the database.
  QTemporaryDir dir;
  QString key;
  std::shared_ptr<MessagingDatabase> db;
  std::shared_ptr<MessagingDao> dao;
  std::shared_ptr<MessagingLocalRepository> repo;
};

}  // namespace quorvel::testing
