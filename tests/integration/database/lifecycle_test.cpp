/*
 * Takes an encrypted database through build, close, reopen and reset, and checks both the file on
 * disk and what the database answers. Most tests write a config row, close, change the file, its
 * version or the stored key, then build again and count rows: 1 means the data was kept, 0 that it
 * was rebuilt. A build alone does not open the file; the first statement does, so file and log
 * checks come after one. The last tests follow statements still awaited when the database goes
 * away.
 */
#include <QDir>
#include <QRegularExpression>

#include "core/db/database_files.h"
#include "core/log/log.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

using core::db::SqlCondition;

ConfigTableCompanion configRow(const QString& key, const QString& value) {
  return ConfigTableCompanion{.key = key, .value = value};
}

// Also serves as the first statement after a build, the moment when the file is opened and, if
// need be, rebuilt.
int configCount(AppDatabase& db) {
  return static_cast<int>(DatabaseFixture::wait(db.supportDao().get<ConfigTableData>()).size());
}

// A failed ASSERT leaves only this helper, not the calling test. The file is closed by the QFile
// destructor, so the content is written out on return.
void touchFile(const QString& path, const QByteArray& content = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

class LifecycleTest : public DatabaseFixture {};

TEST_F(LifecycleTest, FirstStartStoresKeyAndCreatesEncryptedFileAtFirstStatement) {
  auto db = build();
  const QString key = storedKey();
  EXPECT_EQ(key.size(), 44);
  // 32 bytes in URL-safe base64 give 43 characters and one '=' of padding, 44 in all.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}=$")).match(key).hasMatch()) << key.toStdString();
  EXPECT_FALSE(QFile::exists(path())) << "the file appears only at the first statement";
  EXPECT_EQ(db->tableObjectCount(), 0);

  const QString marker = QStringLiteral("plain-marker-7f3a9c-never-on-disk");
  wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("welcomePage"), marker)));
  EXPECT_TRUE(QFile::exists(path()));
  const int version = wait(db->database().read([](core::db::SqliteConnection& c) { return c.userVersion(); }));
  EXPECT_EQ(version, 18);
  const int foreignKeys = wait(db->database().read(
      [](core::db::SqliteConnection& c) { return c.selectValue(QStringLiteral("PRAGMA foreign_keys")).toInt(); }));
  EXPECT_EQ(foreignKeys, 1);
  wait(db->close());

  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // An unencrypted SQLite file begins with this text, so its absence shows that the header is
  // encrypted along with the rows and the schema.
  EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
  EXPECT_FALSE(bytes.contains(marker.toUtf8()));
  EXPECT_FALSE(bytes.contains("CREATE TABLE"));

  // Without the key the file is not a database; with the key given as the
  // SQLCipher-style PRAGMA the same file opens, so the format is compatible.
  auto plain = core::db::SqliteConnection::open(path());
  // Opening without a key succeeds; the error comes only when the first statement has to read a
  // page.
  EXPECT_THROW(plain->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master")), core::db::DatabaseError);
  auto viaPragma = core::db::SqliteConnection::open(path());
  // The cipher and its legacy mode have to be chosen before the key is given, as the key is
  // applied under the settings in force. The key needs no quoting, since its alphabet has no
  // apostrophe.
  viaPragma->executeScript(
      QStringLiteral("PRAGMA cipher = 'sqlcipher'; PRAGMA legacy = 4; PRAGMA key = '%1';").arg(key));
  EXPECT_EQ(viaPragma->selectValue(QStringLiteral("SELECT value FROM config WHERE key = 'welcomePage'")).toString(),
            marker);
}

TEST_F(LifecycleTest, KeyIsReusedAcrossBuildsAndEveryKeyIsNew) {
  auto first = build();
  const QString key = storedKey();
  wait(first->close());
  auto second = build();
  EXPECT_EQ(storedKey(), key);
  EXPECT_NE(MainDatabaseOpener::generateKey(), MainDatabaseOpener::generateKey());
}

TEST_F(LifecycleTest, OtherSchemaVersionsRebuildAndVersion18IsKept) {
  struct Case {
    int version;
    bool rowSurvives;
  };
  // Older, newer and unset versions all lead to a rebuild; only an exact match keeps the row.
  // Version 0 counts as a mismatch even though the tables are already there.
  for (const Case& c : {Case{17, false}, Case{19, false}, Case{0, false}, Case{18, true}}) {
    SCOPED_TRACE(c.version);
    // The stored key stays, so each round makes a new file under the same key.
    QFile::remove(path());
    auto db = build();
    wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
    wait(db->close());
    {
      // The scope closes this second connection before the database is built again.
      auto raw = openRaw(path(), storedKey());
      raw->setUserVersion(c.version);
      raw->executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS leftover (x INTEGER)"));
    }
    auto reopened = build();
    EXPECT_EQ(configCount(*reopened), c.rowSurvives ? 1 : 0);
    const int version =
        wait(reopened->database().read([](core::db::SqliteConnection& conn) { return conn.userVersion(); }));
    EXPECT_EQ(version, 18);
    // A table the schema does not list is left alone by the rebuild.
    const int leftover = wait(reopened->database().read([](core::db::SqliteConnection& conn) {
      return conn.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'leftover'")).toInt();
    }));
    EXPECT_EQ(leftover, 1);
    wait(reopened->close());
  }
}

TEST_F(LifecycleTest, ResetClosesOldHandleAndGivesNewEmptyDatabaseWithSameKey) {
  auto db = build();
  const QString key = storedKey();
  wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("lastReadAt"), QStringLiteral("t"))));
  const QString messaging = QDir(dir.path()).filePath(QStringLiteral("messaging_drift_db.sqlite"));
  // Begins with the database's full path, so deleting by prefix instead of by exact name would
  // take it too.
  const QString lookalike = path() + QStringLiteral(".backup");
  touchFile(messaging);
  touchFile(lookalike);
  Emissions<QList<ConfigTableData>> emissions;
  auto handle = db->supportDao().watch<ConfigTableData>().listen(emissions.onData(), emissions.onError());
  // Lets the watch deliver its first result, so the reset meets a subscription that is already
  // running.
  drain(*db);
  const QString journal = path() + QStringLiteral("-journal");
  ASSERT_TRUE(QFile::exists(journal)) << "the journal is kept between writes while the database is open";

  // The test keeps its own pointer to the old database, which allows the checks on the closed
  // handle and the address comparisons with the new one.
  wait(opener.resetAppDatabase(db));

  EXPECT_TRUE(db->isClosed());
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_FALSE(QFile::exists(journal)) << "the kept journal goes with its database";
  EXPECT_TRUE(QFile::exists(messaging)) << "the messaging database is not this reset's";
  EXPECT_TRUE(QFile::exists(lookalike)) << "only the database's own files are deleted";
  try {
    wait(db->supportDao().get<ConfigTableData>());
    ADD_FAILURE() << "a statement on a closed database must fail";
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    EXPECT_TRUE(text.contains(QStringLiteral("connection was closed"))) << error.what();
    EXPECT_TRUE(text.contains(QStringLiteral("isolate channel"))) << error.what();
  }
  Emissions<QList<ConfigTableData>> late;
  auto lateHandle = db->supportDao().watch<ConfigTableData>().listen(late.onData(), late.onError());
  // A watch reports its failure to onError through the event loop rather than throwing from
  // listen(), so the loop has to run once.
  QCoreApplication::processEvents();
  ASSERT_EQ(late.errors.size(), 1);
  EXPECT_TRUE(late.errors.first().contains(QStringLiteral("isolate channel")));

  auto fresh = build();
  EXPECT_NE(fresh.get(), db.get());
  EXPECT_NE(&fresh->postDao(), &db->postDao());
  EXPECT_EQ(storedKey(), key);
  EXPECT_EQ(configCount(*fresh), 0);
}

TEST_F(LifecycleTest, ResetWithoutDatabaseStillDeletesFiles) {
  auto db = build();
  wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
  wait(db->close());
  // With no database to close, the files are found from the opener's own path.
  wait(opener.resetAppDatabase(nullptr));
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(LifecycleTest, UndeletableCompanionIsLoggedAndNextDatabaseStartsEmpty) {
  auto db = build();
  wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
  // A directory where the shared-memory file would be cannot be deleted as a file.
  ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("-shm/held")));
  QStringList lines;
  auto previous = core::setLogSink([&](const QString& line) { lines.append(line); });
  wait(opener.resetAppDatabase(db));
  // Restored before the ASSERT, which would return from the test and leave a sink that refers to
  // the destroyed local list.
  core::setLogSink(previous);
  ASSERT_FALSE(lines.filter(QStringLiteral("Error deleting database files: ")).isEmpty())
      << lines.join('\n').toStdString();
  for (const QString& line : lines) EXPECT_FALSE(line.contains(dir.path())) << "paths stay out of the log";

  auto fresh = build();
  EXPECT_EQ(configCount(*fresh), 0);
}

TEST_F(LifecycleTest, RecreateOnOpenEmptiesAnExistingFile) {
  auto db = build();
  wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
  wait(db->close());
  // Built directly, without the opener. The count of 1 proves the row is still in the file, so the
  // 0 further down can come only from the recreate flag.
  AppDatabase kept(path(), storedKey().toLatin1());
  EXPECT_EQ(configCount(kept), 1);
  wait(kept.close());
  AppDatabase emptied(path(), storedKey().toLatin1(), /*recreateOnOpen=*/true);
  EXPECT_EQ(configCount(emptied), 0);
}

TEST_F(LifecycleTest, LegacyStoreFilesAreRemovedAtBuild) {
  const QDir support(dir.path());
  for (const char* name : {"db.realm", "db.realm.lock", "db.realm.note"})
    touchFile(support.filePath(QString::fromLatin1(name)));
  // A directory with a subdirectory inside, so the cleanup has to be recursive for this entry.
  ASSERT_TRUE(support.mkpath(QStringLiteral("db.realm.management/inner")));
  touchFile(support.filePath(QStringLiteral("unrelated.txt")));
  // No statement follows: the old files must be gone once the build returns.
  auto db = build();
  for (const char* name : {"db.realm", "db.realm.lock", "db.realm.management", "db.realm.note"}) {
    EXPECT_FALSE(QFileInfo::exists(support.filePath(QString::fromLatin1(name)))) << name;
  }
  EXPECT_TRUE(QFile::exists(support.filePath(QStringLiteral("unrelated.txt"))));
}

TEST_F(LifecycleTest, EmptyOrMalformedStoredKeyIsReplacedAndCacheRebuilt) {
  // The cases are an absent text, a wrong length, text with quotes and SQL in it, and 44
  // characters of which none is in the URL-safe alphabet, so checking the length alone would let
  // the last one through.
  for (const QString& bad :
       {QString(), QStringLiteral("short"), QStringLiteral("abc'; ATTACH DATABASE 'x' AS y; --"), QString(44, u'+')}) {
    SCOPED_TRACE(bad.toStdString());
    auto db = build();
    wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
    wait(db->close());
    QCoro::waitFor(storage.write(QString::fromLatin1(MainDatabaseOpener::kKeyName), bad));

    auto rebuilt = build();
    EXPECT_TRUE(MainDatabaseOpener::isWellFormedKey(storedKey()));
    EXPECT_NE(storedKey(), bad);
    // The old file was encrypted under the key just overwritten, so its row is lost and the count
    // starts from 0.
    EXPECT_EQ(configCount(*rebuilt), 0);
    wait(rebuilt->close());
  }
}

TEST_F(LifecycleTest, FileThatCannotBeDecryptedIsRebuiltWithOneLogLine) {
  auto db = build();
  wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
  wait(db->close());
  // A well-formed key that is not the file's.
  const QString otherKey = MainDatabaseOpener::generateKey();
  QCoro::waitFor(storage.write(QString::fromLatin1(MainDatabaseOpener::kKeyName), otherKey));
  QStringList lines;
  auto previous = core::setLogSink([&](const QString& line) { lines.append(line); });
  auto rebuilt = build();
  // Counted while the sink is still in place, because the mismatch shows only when the first
  // statement reads the file.
  EXPECT_EQ(configCount(*rebuilt), 0);
  core::setLogSink(previous);
  const QStringList rebuilds = lines.filter(QStringLiteral("rebuilt"));
  ASSERT_EQ(rebuilds.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(rebuilds.first().contains(QStringLiteral("cannot be read with the stored key")));
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(otherKey)) << "no key in the log";
    EXPECT_FALSE(line.contains(dir.path())) << "no path in the log";
  }
  wait(rebuilt->supportDao().insertOrUpdate(configRow(QStringLiteral("k2"), QStringLiteral("v2"))));
  EXPECT_EQ(configCount(*rebuilt), 1);
}

TEST_F(LifecycleTest, AFileCutOffAtAPageBoundaryIsRebuilt) {
  // Enough rows for a file of many pages.
  {
    auto db = build();
    // 200 values of 300 characters make 60,000 characters, well over the 32,768 bytes asserted
    // below.
    for (int i = 0; i < 200; ++i) {
      wait(db->supportDao().insertOrUpdate(configRow(QString::number(i), QString(300, u'v'))));
    }
    wait(db->close());
  }
  const qint64 full = QFileInfo(path()).size();
  ASSERT_GT(full, 8 * 4096);
  QFile::copy(path(), path() + QStringLiteral(".whole"));
  // The first size leaves a single page; the second is half the file rounded down to a whole page.
  // A file of 21 pages, 86,016 bytes, has a half of 43,008, which becomes 10 pages or 40,960
  // bytes. Every remaining page is complete, so the damage is in the missing pages alone.
  for (const qint64 size : {qint64(4096), full / 2 / 4096 * 4096}) {
    SCOPED_TRACE(size);
    // Companion files go too, so that a journal from the previous round is not applied to the
    // restored copy.
    for (const QString& file : core::db::DatabaseFiles::of(path())) QFile::remove(file);
    ASSERT_TRUE(QFile::copy(path() + QStringLiteral(".whole"), path()));
    ASSERT_TRUE(QFile::resize(path(), size));
    auto db = build();
    EXPECT_EQ(configCount(*db), 0);
    wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
    EXPECT_EQ(configCount(*db), 1);
    wait(db->close());
  }
}

TEST_F(LifecycleTest, TheDatabaseFileAndItsFolderAreTheOwnersAlone) {
  constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Made by an earlier version with the default modes.
  {
    auto db = build();
    wait(db->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
    wait(db->close());
  }
  // Adds read access for group and others, so the next open has something to take away.
  QFile::setPermissions(path(), QFile::permissions(path()) | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  auto reopened = build();
  // The count opens the file, and 1 shows that the modes were tightened on the existing file
  // rather than by making a new one.
  EXPECT_EQ(configCount(*reopened), 1);
  for (const QString& file : core::db::DatabaseFiles::of(path())) {
    if (QFile::exists(file)) EXPECT_EQ(QFile::permissions(file) & kOthers, 0) << file.toStdString();
  }
  wait(reopened->close());

  // A new file is never readable by others, even for a moment.
  ASSERT_TRUE(QFile::remove(path()));
  auto fresh = build();
  wait(fresh->supportDao().insertOrUpdate(configRow(QStringLiteral("k"), QStringLiteral("v"))));
  EXPECT_EQ(QFile::permissions(path()) & kOthers, 0);
  wait(fresh->close());

  QTemporaryDir home;
  const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  const QString support = applicationSupportDirectory();
  // Put back before the expectations, so the changed variable covers just the one call.
  qputenv("XDG_DATA_HOME", previousHome);
  EXPECT_TRUE(support.startsWith(home.path()));
  EXPECT_EQ(QFile::permissions(support) & kOthers, 0);
}

TEST_F(LifecycleTest, FileThatIsNotADatabaseIsRebuilt) {
  // Filled with a full page of junk because SQLite accepts an empty file as a new database.
  touchFile(path(), QByteArray(4096, 'z'));
  auto db = build();
  EXPECT_EQ(configCount(*db), 0);
}

TEST_F(LifecycleTest, SchemaCreationIsAllOrNothing) {
  // A schema whose last step fails leaves the file at version 0 with no table.
  core::db::DatabaseOptions options;
  options.path = path();
  options.key = MainDatabaseOpener::generateKey().toLatin1();
  options.schemaVersion = 18;
  // All entities are created first, so the failing statement comes when there is the most to roll
  // back.
  options.onCreate = [](core::db::SqliteConnection& c) {
    AppDatabaseSchema::createAllEntities(c);
    c.executeScript(QStringLiteral("CREATE INDEX idx_posts_type ON posts (type)"));  // already exists: fails
  };
  {
    core::db::Database failing(options);
    // The first read opens the file and runs onCreate, so the creation error reaches this caller.
    EXPECT_THROW(wait(failing.read([](core::db::SqliteConnection& c) { return c.userVersion(); })),
                 core::db::DatabaseError);
  }
  auto raw = openRaw(path(), QString::fromLatin1(options.key));
  EXPECT_EQ(raw->userVersion(), 0);
  // sqlite_master lists indexes as well as tables, so 0 means that nothing of the schema was left
  // behind.
  EXPECT_EQ(raw->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 0);
}

// Answers reach their coroutines through the application's event loop. A
// database that goes away before the loop runs again (the application
// quitting, its owner dropped) still wakes every coroutine it owes an answer.
struct AwaitedAnswers {
  QStringList order;
  std::optional<int> version;
  int closedErrors = 0;
};

// The task runs at the call up to its co_await, so the write is already issued when this returns.
// After the co_await only answers is used, because the database may be gone by then.
QCoro::Task<void> writeThenMark(core::db::Database& database, AwaitedAnswers* answers) {
  try {
    co_await database.write([](core::db::WriteContext& context) {
      context.connection().executeScript(QStringLiteral("INSERT INTO config (key, value) VALUES ('a', 'b')"));
    });
    answers->order << QStringLiteral("write");
  } catch (const core::db::ConnectionClosedError&) {
    ++answers->closedErrors;
  }
}

QCoro::Task<void> readVersion(core::db::Database& database, AwaitedAnswers* answers) {
  try {
    // Assigned before the order entry is added, so a "read" in the list means that a version has
    // arrived.
    answers->version = co_await database.read([](core::db::SqliteConnection& c) { return c.userVersion(); });
    answers->order << QStringLiteral("read");
  } catch (const core::db::ConnectionClosedError&) {
    ++answers->closedErrors;
  }
}

TEST_F(LifecycleTest, StatementsAwaitedWhenTheDatabaseGoesAwayAreAnsweredInOrder) {
  auto db = build();
  AwaitedAnswers answers;
  auto write = writeThenMark(db->database(), &answers);
  auto read = readVersion(db->database(), &answers);
  auto late = readVersion(db->database(), &answers);
  // The answers must be handed out during this call: the checks that follow run before any event
  // is processed.
  db.reset();  // no event is processed between the statements and the end
  EXPECT_TRUE(write.isReady());
  EXPECT_TRUE(read.isReady());
  EXPECT_TRUE(late.isReady());
  EXPECT_EQ(answers.order, (QStringList{QStringLiteral("write"), QStringLiteral("read"), QStringLiteral("read")}));
  // The file is new, so 18 shows that the schema was created before these statements ran.
  EXPECT_EQ(answers.version, 18);
  EXPECT_EQ(answers.closedErrors, 0);
  // The answers already delivered are not delivered a second time.
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.order.size(), 3);
}

TEST_F(LifecycleTest, StatementsIssuedAfterTheCloseFailAtOnce) {
  auto db = build();
  wait(db->close());
  AwaitedAnswers answers;
  auto read = readVersion(db->database(), &answers);
  // Ready without any turn of the event loop: the refusal reaches the coroutine within the call
  // itself.
  EXPECT_TRUE(read.isReady());
  EXPECT_EQ(answers.closedErrors, 1);
}

}  // namespace
}  // namespace quorvel::testing
