/*
 * Checks the messaging store as it lies on disk: its tables, indexes, defaults and constraints,
 * the upgrade of older files, and the reset that wipes it. The schema tests go through the
 * fixture's database and DAO, then close the store and open the same file raw to see what was
 * really written. Upgrade cases work the other way round, building an old file raw before the
 * store opens it. The life cycle test leaves the fixture aside and drives the providers over a
 * temporary data folder, from first start through reset to a second start.
 */
#include "messaging_store_fixture.h"

#include "core/db/database_error.h"
#include "data/database/drift_database_provider.h"
#include "data/database/main_database_opener.h"
#include "env/device_providers.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace quorvel::testing {
namespace messaging_schema_test {

using MessagingSchema = MessagingStoreFixture;

// Runs a query that yields a single value and reads it as an integer.
int count(core::db::SqliteConnection& c, const QString& sql) { return c.selectValue(sql).toInt(); }

TEST_F(MessagingSchema, AFirstStatementCreatesSevenTablesAndNineIndexesAtVersionTwoWithForeignKeys) {
  // The query is there to make the store open and create its file; a new outbox is also expected
  // to be empty.
  EXPECT_TRUE(wait(dao->listPendingOutboxOps()).isEmpty());
  // Listed in order of creation, since the tables are later read back by rowid from sqlite_master.
  const QStringList expected{"messaging_threads", "messaging_participants", "messaging_messages", "messaging_users",
                             "messaging_outbox",  "messaging_config",       "messaging_attachments"};
  // SQLite keeps foreign_keys per connection and not in the file, so it must be read through the
  // store's own connection; the raw one opened later would say nothing about it.
  const int fk = wait(db->database().read(
      [](core::db::SqliteConnection& c) { return c.selectValue(QStringLiteral("PRAGMA foreign_keys")).toInt(); }));
  EXPECT_EQ(fk, 1);
  wait(db->close());
  auto raw = openRaw();
  EXPECT_EQ(raw->userVersion(), 2);
  QStringList tables;
  for (const auto& row : raw->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) {
    tables.append(row.value(QStringLiteral("name")).toString());
  }
  EXPECT_EQ(tables, expected);
  // The name pattern leaves out the indexes SQLite makes itself for keys and unique constraints,
  // whose names start with sqlite_autoindex_.
  EXPECT_EQ(count(*raw, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'")), 9);
  // Seven tables and nine indexes make 16 entities.
  EXPECT_EQ(MessagingDatabase::entityNames().size(), 16);
  // The file is not readable with the main database's format or without the key.
  auto sqlcipher = core::db::SqliteConnection::open(messagingDatabasePath(dir.path()));
  // The right key is applied under another cipher format, so the format alone must make the file
  // unreadable. The error is expected at the first query, because opening and keying do not yet
  // read the contents.
  sqlcipher->executeScript(QStringLiteral("PRAGMA cipher = 'sqlcipher'; PRAGMA legacy = 4;"));
  sqlcipher->applyKey(key.toLatin1());
  EXPECT_THROW(sqlcipher->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master")), core::db::DatabaseError);
}

TEST_F(MessagingSchema, DefaultsAndChecksHoldAsDeclared) {
  wait(dao->listPendingOutboxOps());
  // Each insert names just the columns it must supply, so the values read back come from the
  // declared defaults.
  const auto result = wait(db->database().write([](core::db::WriteContext& w) {
    auto& c = w.connection();
    c.execute(QStringLiteral("INSERT INTO messaging_threads (id, created_at, updated_at, last_activity_at) VALUES ('t', 1, 1, 1)"));
    c.execute(QStringLiteral("INSERT INTO messaging_messages (id, thread_id, created_at, updated_at) VALUES ('m', 't', 1, 1)"));
    c.execute(QStringLiteral("INSERT INTO messaging_attachments (id, message_id, created_at) VALUES ('a', 'm', 1)"));
    c.execute(QStringLiteral("INSERT INTO messaging_outbox (id, op_type, thread_id, created_at) VALUES ('o', 'send', 't', 1)"));
    c.execute(QStringLiteral("INSERT INTO messaging_users (id) VALUES ('u')"));
    QStringList values;
    // In SQL, joining with || gives NULL as soon as one part is NULL. The exact strings therefore
    // also prove that no default is NULL; "[]" means four empty strings for the user.
    values << c.selectValue(QStringLiteral("SELECT type || '/' || unread_count || '/' || latest_message_deleted FROM messaging_threads")).toString()
           << c.selectValue(QStringLiteral("SELECT type || '/' || send_state FROM messaging_messages")).toString()
           << c.selectValue(QStringLiteral("SELECT upload_state || '/' || has_thumbnail || '/' || position FROM messaging_attachments")).toString()
           << c.selectValue(QStringLiteral("SELECT payload_json || '/' || state || '/' || attempts || '/' || sequence FROM messaging_outbox")).toString()
           << c.selectValue(QStringLiteral("SELECT '[' || first_name || last_name || full_name || country || ']' FROM messaging_users")).toString();
    return values;
  }));
  EXPECT_EQ(result, (QStringList{"group/0/0", "text/sent", "uploaded/0/0", "{}/queued/0/0", "[]"}));

  struct Case {
    const char* sql;
  };
  // In order: two flags outside 0 and 1, three rows pointing to a missing parent, and a second
  // participant with the same thread and user under a different id. The updates need the rows
  // inserted above, as a check is not evaluated when no row matches.
  const Case refused[] = {
      {"UPDATE messaging_threads SET latest_message_deleted = 2"},
      {"UPDATE messaging_attachments SET has_thumbnail = 2"},
      {"INSERT INTO messaging_messages (id, thread_id, created_at, updated_at) VALUES ('m2', 'nothread', 1, 1)"},
      {"INSERT INTO messaging_participants (id, thread_id, user_id) VALUES ('p', 'nothread', 'u')"},
      {"INSERT INTO messaging_attachments (id, message_id, created_at) VALUES ('a2', 'nomessage', 1)"},
      {"INSERT INTO messaging_participants (id, thread_id, user_id) VALUES ('p1', 't', 'u'), ('p2', 't', 'u')"},
  };
  // Each statement runs in a write of its own, so one refusal cannot hide another.
  for (const Case& c : refused) {
    EXPECT_THROW(wait(db->database().write([sql = QString::fromLatin1(c.sql)](core::db::WriteContext& w) {
                   w.connection().execute(sql);
                 })),
                 core::db::DatabaseError)
        << c.sql;
  }
  // Deleting a thread takes its messages and, through them, their attachments.
  const int left = wait(db->database().write([](core::db::WriteContext& w) {
    auto& c = w.connection();
    c.execute(QStringLiteral("DELETE FROM messaging_threads WHERE id = 't'"));
    return c.selectValue(QStringLiteral("SELECT (SELECT count(*) FROM messaging_messages) + (SELECT count(*) FROM messaging_attachments) + (SELECT count(*) FROM messaging_outbox)")).toInt();
  }));
  EXPECT_EQ(left, 1) << "only the outbox row stays";
}

TEST_F(MessagingSchema, AVersionOneFileGainsTheReplyColumnsAndIndexAndKeepsItsRows) {
  struct Case {
    const char* name;
    bool hasReplyTo;
    int version;
  };
  // The second case already has reply_to_id, so adding that column blindly would fail as a
  // duplicate. The third carries a higher version than the current one and must still end up
  // complete and at version 2.
  for (const Case& c : {Case{"plain v1", false, 1}, Case{"v1 with reply_to_id", true, 1}, Case{"v3", true, 3}}) {
    SCOPED_TRACE(c.name);
    // The store is closed and each holder released before the folder is deleted, so that nothing
    // keeps the old file open while a new one is built at the same path.
    if (db) wait(db->close());
    db.reset();
    dao.reset();
    repo.reset();
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    {
      // The raw connection lives in its own block, so it is gone before the store opens the file.
      auto raw = openRaw();
      for (const core::db::TableLayout* table : MessagingDatabase::tables()) {
        // The old layout is today's statement with the newer columns cut out as text. The replaced
        // text must match createStatement() exactly, or the column would stay in. No indexes are
        // created here, so an index found later was made by the upgrade.
        QString create = table->createStatement();
        if (QLatin1String(table->name) == QLatin1String("messaging_messages")) {
          create.replace(QStringLiteral(", \"reply_snapshot_json\" TEXT NULL"), QString());
          if (!c.hasReplyTo) create.replace(QStringLiteral(", \"reply_to_id\" TEXT NULL"), QString());
        }
        raw->executeScript(create);
      }
      raw->execute(QStringLiteral("INSERT INTO messaging_threads (id, created_at, updated_at, last_activity_at) VALUES ('t', 1, 1, 1)"));
      raw->execute(QStringLiteral("INSERT INTO messaging_messages (id, thread_id, text_content, created_at, updated_at) VALUES ('m', 't', 'old', 1, 1)"));
      raw->setUserVersion(c.version);
    }
    db = std::make_shared<MessagingDatabase>(messagingDatabasePath(dir.path()), key.toLatin1());
    // The pointer aims at the DAO inside the database but shares ownership of the database, so
    // holding the DAO keeps the whole store alive.
    dao = std::shared_ptr<MessagingDao>(db, &db->messagingDao());
    // This first query opens the file and so runs the upgrade. The old row must survive it, with
    // both reply fields empty.
    const auto row = wait(dao->findMessageRowById(QStringLiteral("m")));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textContent, QStringLiteral("old"));
    EXPECT_FALSE(row->replyToId);
    EXPECT_FALSE(row->replySnapshotJson);
    // Foreign keys are on after the upgrade too.
    EXPECT_THROW(wait(dao->upsertMessages({message(QStringLiteral("m9"), QStringLiteral("none"), 5)}, at(5))),
                 core::db::DatabaseError);
    wait(db->close());
    auto raw = openRaw();
    // All three cases end at version 2, including the file that came in marked as 3.
    EXPECT_EQ(raw->userVersion(), 2);
    EXPECT_EQ(raw->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'idx_messaging_messages_reply_to'")).toInt(), 1);
    EXPECT_EQ(raw->selectValue(QStringLiteral("SELECT count(*) FROM pragma_table_info('messaging_messages') WHERE name IN ('reply_to_id', 'reply_snapshot_json')")).toInt(), 2);
  }
}

// The provider over the application-support folder of this test.
class MessagingLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    previous = qgetenv("XDG_DATA_HOME");
    // Redirects the application-support folder into the temporary one. It has to happen before the
    // test resolves any path, or the real user data folder would be used.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", previous); }

  QTemporaryDir home;
  // The value from before the test, put back in TearDown because the environment is shared by the
  // whole process.
  QByteArray previous;
};

TEST_F(MessagingLifecycle, FirstStartStoresAKeyAndResetRemovesOnlyTheStoresFiles) {
  // The empty string means that no key is stored. The third value already has the 44 characters a
  // key needs, so in that pass the length check proves little and isWellFormedKey is what counts.
  for (const QString& stored : {QString(), QStringLiteral("too-short"), QString(QStringLiteral("x")).repeated(44)}) {
    SCOPED_TRACE(stored.toStdString());
    auto storage = std::make_shared<core::MemorySecureStorage>();
    if (!stored.isEmpty()) resultOf(storage->write(QStringLiteral("drift_db_key"), stored));
    core::ProviderContainer container({}, {secureStorageProvider.overrideWithValue(storage)});
    auto sub = container.listen(messagingDaoProvider, [](const auto*, const auto&) {});
    resultOf(container.future(messagingDriftDatabaseProvider));
    const QString key = storage->values().value(QStringLiteral("drift_db_key"));
    EXPECT_EQ(key.size(), 44);
    EXPECT_TRUE(MainDatabaseOpener::isWellFormedKey(key));
    std::shared_ptr<MessagingDao> first = container.read(messagingDaoProvider);
    // A marker row: if it can still be read after the reset, the old contents survived.
    resultOf(first->writeConfigValue(QStringLiteral("syncedAt"), QStringLiteral("x")));

    const QString folder = applicationSupportDirectory();
    // The nested folder makes sure that attachments are removed recursively; the journal file
    // stands for what SQLite may leave beside the database.
    QDir(folder).mkpath(QStringLiteral("messaging_attachments/sub"));
    QFile(folder + QStringLiteral("/messaging_attachments/sub/a.png")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("/messaging_drift_db.sqlite-journal")).open(QIODevice::WriteOnly);
    QFile other(folder + QStringLiteral("/keep.txt"));
    other.open(QIODevice::WriteOnly);
    other.close();
    EXPECT_TRUE(QFile::exists(messagingDatabasePath(folder)));

    resultOf(resetMessagingDatabase(container));
    EXPECT_FALSE(QFile::exists(messagingDatabasePath(folder)));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/messaging_drift_db.sqlite-journal")));
    EXPECT_FALSE(QDir(folder + QStringLiteral("/messaging_attachments")).exists());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/keep.txt")));
    EXPECT_EQ(storage->values().value(QStringLiteral("drift_db_key")), key) << "the key survives";

    resultOf(container.future(messagingDriftDatabaseProvider));
    std::shared_ptr<MessagingDao> second = container.read(messagingDaoProvider);
    // The first DAO is still held here, so its address cannot have been reused, and different
    // pointers do mean a new store.
    EXPECT_NE(second.get(), first.get());
    EXPECT_FALSE(resultOf(second->readConfigValue(QStringLiteral("syncedAt"))));
    resultOf((*container.read(messagingDriftDatabaseProvider).valueOrNull())->close());
    // The next pass starts with fresh secure storage, whose key need not fit this file, so the
    // file must not be left behind.
    QFile::remove(messagingDatabasePath(folder));
  }
}

}  // namespace messaging_schema_test
}  // namespace quorvel::testing
