/*
 * Compares the schema SQLite actually stored with the one AppDatabaseSchema declares, and checks
 * the declaration against expectations written out by hand. The SchemaTest cases let AppDatabase
 * create the file, close it, and then query SQLite's own catalogue over a second, raw connection,
 * covering tables, columns, keys, indexes and foreign keys. The SchemaRules cases need no file:
 * they check the rules that say which other tables a write can touch, which mirror the foreign
 * keys. A change to a table therefore usually has to be repeated in the literals here.
 */
#include <QSet>

#include "data/database/app_database_schema.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

using core::db::SqliteConnection;
using core::db::SqlRow;

class SchemaTest : public DatabaseFixture {
 protected:
  // The order matters: the awaited read makes sure the database has opened and answered before it
  // is closed, and only then does the raw connection open the same file. The raw connection needs
  // the stored key as well as the path.
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
    wait(db->database().read([](SqliteConnection& c) { return c.userVersion(); }));
    wait(db->close());
    raw = openRaw(path(), storedKey());
  }

  // On a freshly created file the rowid order of sqlite_master is the order of creation, which is
  // what lets callers compare lists and not just sets. The LIKE filter drops SQLite's internal
  // tables, such as the sqlite_sequence table that AUTOINCREMENT brings with it.
  QStringList names(const QString& type) {
    QStringList list;
    for (const SqlRow& row :
         raw->select(QStringLiteral(
                         "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY rowid"),
                     {type})) {
      list.append(row.value(QStringLiteral("name")).toString());
    }
    return list;
  }

  std::shared_ptr<AppDatabase> db;
  std::unique_ptr<SqliteConnection> raw;
};

TEST_F(SchemaTest, FreshFileHoldsExactlyTheDeclaredTablesInOrder) {
  QStringList declared;
  for (const core::db::TableLayout* table : AppDatabaseSchema::tables()) declared.append(QString::fromUtf8(table->name));
  // The literal count and the first and last names pin the declaration itself; comparing stored
  // with declared alone would still pass if a table vanished from both.
  EXPECT_EQ(declared.size(), 34);
  EXPECT_EQ(names(QStringLiteral("table")), declared);
  EXPECT_EQ(declared.first(), QStringLiteral("posts"));
  EXPECT_EQ(declared.last(), QStringLiteral("news_feed_indexes"));
}

TEST_F(SchemaTest, EveryColumnMatchesItsDeclaration) {
  for (const core::db::TableLayout* table : AppDatabaseSchema::tables()) {
    const QString name = QString::fromUtf8(table->name);
    // Adds the table name to any failure in this pass of the loop, since many tables share the
    // same checks.
    SCOPED_TRACE(name.toStdString());
    const QList<SqlRow> info = raw->select(QStringLiteral("SELECT * FROM pragma_table_info(?) ORDER BY cid"), {name});
    // This must be an ASSERT: the loop below uses positions in info to index table->columns, so
    // unequal sizes could read past the end.
    ASSERT_EQ(info.size(), static_cast<qsizetype>(table->columns.size()));
    for (qsizetype i = 0; i < info.size(); ++i) {
      const core::db::ColumnSpec& column = table->columns[static_cast<size_t>(i)];
      const SqlRow& row = info.at(i);
      EXPECT_EQ(row.value(QStringLiteral("name")).toString(), QString::fromUtf8(column.name));
      EXPECT_EQ(row.value(QStringLiteral("type")).toString(), QString::fromLatin1(core::db::sqlTypeOf(column.kind)));
      EXPECT_EQ(row.value(QStringLiteral("notnull")).toInt() == 1, !column.nullable) << column.name;
      const QVariant defaultValue = row.value(QStringLiteral("dflt_value"));
      // SQLite reports a default as its SQL text, quotes included, so the options column of
      // pending_posts gives '[]' with the quotes. A column without a default gives NULL, matching
      // a null defaultSql.
      if (column.defaultSql) {
        EXPECT_EQ(defaultValue.toString(), QString::fromUtf8(column.defaultSql)) << column.name;
      } else {
        EXPECT_TRUE(defaultValue.isNull()) << column.name;
      }
      // pk is 0 for a column outside the primary key and otherwise its position in the key,
      // counted from 1. indexOf gives -1 for a missing name, so adding 1 fits both cases: in
      // message_statuses, message_id gives 1, user_id 2 and status_type 3, and any other column 0.
      const int keyPosition = row.value(QStringLiteral("pk")).toInt();
      const QStringList keys = table->primaryKeyNames();
      EXPECT_EQ(keyPosition, static_cast<int>(keys.indexOf(QString::fromUtf8(column.name)) + 1)) << column.name;
    }
  }
}

// These numbers are kept by hand, apart from the declaration, so adding or dropping a column in a
// listed table fails here until the count is updated too.
TEST_F(SchemaTest, ColumnCountsAndKeysAreThoseOfTheTables) {
  const QHash<QString, int> columns{{"posts", 22},
                                    {"profiles", 20},
                                    {"connections", 3},
                                    {"channels", 24},
                                    {"images", 13},
                                    {"comments", 14},
                                    {"views", 4},
                                    {"video_watch_events", 9},
                                    {"news_stories", 22},
                                    {"news_feed_indexes", 3},
                                    {"messages", 8},
                                    {"threads", 2},
                                    {"message_statuses", 4},
                                    {"message_attachments", 5},
                                    {"thread_members", 2},
                                    {"message_users", 5},
                                    {"member_suggestions", 8},
                                    {"members", 5},
                                    {"pending_attachments", 11},
                                    {"pending_posts", 6},
                                    {"users", 6}};
  // Only tables whose key is not the single column "id" are listed. The order within a composite
  // key counts, because the lists are compared element by element.
  const QHash<QString, QStringList> keys{{"post_feed_indexes", {"feed_key", "post_id"}},
                                         {"channel_feed_indexes", {"feed_key", "channel_id"}},
                                         {"message_statuses", {"message_id", "user_id", "status_type"}},
                                         {"thread_members", {"thread_id", "user_id"}},
                                         {"news_feed_indexes", {"feed_key", "position"}},
                                         {"config", {"key"}},
                                         {"news_topics", {"name"}},
                                         {"user_invite_channels", {"channel_id"}}};
  for (const core::db::TableLayout* table : AppDatabaseSchema::tables()) {
    const QString name = QString::fromUtf8(table->name);
    // A table absent from columns skips the count check, while the key check below runs for every
    // table.
    if (columns.contains(name)) EXPECT_EQ(static_cast<int>(table->columns.size()), columns.value(name)) << table->name;
    EXPECT_EQ(table->primaryKeyNames(), keys.value(name, {QStringLiteral("id")})) << table->name;
  }
}

TEST_F(SchemaTest, TablesAreCreatedWithTheirExactStatements) {
  // SQLite keeps the statement without "IF NOT EXISTS" and the semicolon.
  const QHash<QString, QString> expected{
      {"pending_posts",
       R"(CREATE TABLE "pending_posts" ("id" INTEGER NOT NULL, "post_id" TEXT NULL, "type" TEXT NOT NULL, "body" TEXT NOT NULL, "channel_id" TEXT NOT NULL, "options" TEXT NOT NULL DEFAULT '[]', PRIMARY KEY ("id")))"},
      {"pending_attachments",
       R"(CREATE TABLE "pending_attachments" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "pending_post_id" INTEGER NOT NULL REFERENCES pending_posts (id) ON DELETE CASCADE, "order" INTEGER NOT NULL, "type" TEXT NOT NULL, "path" TEXT NOT NULL, "size" INTEGER NOT NULL, "name" TEXT NULL, "thumbnail_path" TEXT NULL, "upload_url" TEXT NULL, "attachment_id" TEXT NULL, "is_uploaded" INTEGER NOT NULL DEFAULT 0 CHECK ("is_uploaded" IN (0, 1))))"},
      {"threads",
       R"(CREATE TABLE "threads" ("id" TEXT NOT NULL, "latest_message_id" INTEGER NULL REFERENCES messages (id) ON DELETE SET NULL, PRIMARY KEY ("id")))"},
      {"notifications",
       R"(CREATE TABLE "notifications" ("id" TEXT NOT NULL, "type" TEXT NOT NULL, "data" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "is_read" INTEGER NOT NULL DEFAULT 0 CHECK ("is_read" IN (0, 1)), PRIMARY KEY ("id")))"},
      {"profiles",
       R"(CREATE TABLE "profiles" ("id" TEXT NOT NULL, "full_name" TEXT NOT NULL DEFAULT '', "first_name" TEXT NOT NULL DEFAULT '', "last_name" TEXT NOT NULL DEFAULT '', "invitor_name" TEXT NULL, "invitor_id" TEXT NULL, "invitor_location" TEXT NULL, "created_at" TEXT NULL, "last_active_at" TEXT NULL, "bio" TEXT NULL, "view_invites" INTEGER NULL CHECK ("view_invites" IN (0, 1)), "view_user_info" INTEGER NULL CHECK ("view_user_info" IN (0, 1)), "phone_number" TEXT NULL, "location_address" TEXT NULL, "location_country" TEXT NULL, "location_id" INTEGER NULL, "profile_picture_id" TEXT NULL, "background_image_id" TEXT NULL, "blocked_at" TEXT NULL, "blocked_by_name" TEXT NULL, PRIMARY KEY ("id")))"},
  };
  // The whole text is compared, so column order, spacing, defaults, CHECK clauses and the placing
  // of the primary key all count. Looking up by name alone is enough, since a table and an index
  // cannot share a name in SQLite.
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    EXPECT_EQ(raw->selectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {it.key()}).toString(),
              it.value());
  }
}

// Compares the lists in order, so the twelve plain indexes have to be created first and the
// foreign key indexes after them, each group in its declared order.
TEST_F(SchemaTest, TheTwelveIndexesAndTheForeignKeyIndexesExistAsDeclared) {
  QStringList declared = AppDatabaseSchema::indexStatements();
  ASSERT_EQ(declared.size(), 12);
  // One per referencing column (images has seven).
  EXPECT_EQ(AppDatabaseSchema::foreignKeyIndexStatements().filter(QStringLiteral(" ON images (")).size(), 7);
  // Only these statements carry the IF NOT EXISTS that SQLite leaves out of its stored text, so it
  // is removed before comparing; the twelve above are compared exactly as declared.
  for (const QString& index : AppDatabaseSchema::foreignKeyIndexStatements()) {
    declared.append(QString(index).replace(QStringLiteral(" IF NOT EXISTS"), QString()));
  }
  QStringList stored;
  // Indexes that SQLite makes by itself for primary keys have a NULL sql and would otherwise show
  // up as extra entries.
  for (const SqlRow& row : raw->select(
           QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"))) {
    stored.append(row.value(QStringLiteral("sql")).toString());
  }
  EXPECT_EQ(stored, declared);
}

TEST_F(SchemaTest, ForeignKeysMatchTheReferenceClauses) {
  int references = 0;
  for (const core::db::TableLayout* table : AppDatabaseSchema::tables()) {
    QSet<QString> declared;
    for (const core::db::ColumnSpec& column : table->columns) {
      // constraint can be null, so it is tested before being wrapped, and it can hold something
      // other than a reference, hence the prefix check.
      if (column.constraint && QByteArray(column.constraint).startsWith("REFERENCES")) {
        declared.insert(QString::fromUtf8(column.name) + u'>' + QString::fromUtf8(column.constraint));
      }
    }
    QSet<QString> stored;
    for (const SqlRow& row :
         raw->select(QStringLiteral("SELECT * FROM pragma_foreign_key_list(?)"), {QString::fromUtf8(table->name)})) {
      stored.insert(row.value(QStringLiteral("from")).toString() + u'>' +
                    QStringLiteral("REFERENCES %1 (%2) ON DELETE %3")
                        .arg(row.value(QStringLiteral("table")).toString(), row.value(QStringLiteral("to")).toString(),
                             row.value(QStringLiteral("on_delete")).toString()));
    }
    EXPECT_EQ(stored, declared) << table->name;
    references += static_cast<int>(stored.size());
  }
  // The same total as the update rules in the next test, which hold one entry per foreign key.
  EXPECT_EQ(references, 23);
}

// Each entry reads: deleting from source causes a write of this kind in target. It runs opposite
// to the foreign key, from the referenced table to the referencing one. ON DELETE CASCADE becomes
// Delete, as from pending_posts to pending_attachments, and ON DELETE SET NULL becomes Update, as
// from messages to threads.
TEST(SchemaRules, UpdateRulesAreTheTwentyThreeOfTheForeignKeys) {
  using core::db::UpdateKind;
  struct Expected {
    const char* source;
    const char* target;
    UpdateKind kind;
  };
  const Expected expected[] = {
      {"channels", "member_suggestions", UpdateKind::Delete},
      {"channels", "members", UpdateKind::Delete},
      {"images", "channels", UpdateKind::Update},
      {"images", "channels", UpdateKind::Update},
      {"posts", "images", UpdateKind::Delete},
      {"channels", "images", UpdateKind::Delete},
      {"members", "images", UpdateKind::Delete},
      {"member_suggestions", "images", UpdateKind::Delete},
      {"profiles", "images", UpdateKind::Delete},
      {"connections", "images", UpdateKind::Delete},
      {"message_users", "images", UpdateKind::Delete},
      {"posts", "videos", UpdateKind::Delete},
      {"posts", "files", UpdateKind::Delete},
      {"posts", "attachments", UpdateKind::Delete},
      {"posts", "post_feed_indexes", UpdateKind::Delete},
      {"pending_posts", "pending_attachments", UpdateKind::Delete},
      {"channels", "channel_feed_indexes", UpdateKind::Delete},
      {"threads", "messages", UpdateKind::Delete},
      {"messages", "threads", UpdateKind::Update},
      {"messages", "message_statuses", UpdateKind::Delete},
      {"messages", "message_attachments", UpdateKind::Delete},
      {"threads", "thread_members", UpdateKind::Delete},
      {"news_stories", "news_feed_indexes", UpdateKind::Delete},
  };
  QStringList want;
  for (const Expected& e : expected) {
    want.append(QStringLiteral("%1>%2:%3").arg(QLatin1String(e.source), QLatin1String(e.target)).arg(int(e.kind)));
  }
  QStringList have;
  for (const auto& rule : AppDatabaseSchema::updateRules().rules()) {
    // Since each rule must start from a Delete, the strings being compared leave the source kind
    // out.
    EXPECT_EQ(rule.sourceKind, UpdateKind::Delete);
    have.append(QStringLiteral("%1>%2:%3").arg(rule.sourceTable, rule.target.table).arg(int(rule.target.kind)));
  }
  // Sorted lists make the order of the rules irrelevant but still count duplicates. A set would
  // merge the two equal entries from images to channels.
  want.sort();
  have.sort();
  EXPECT_EQ(have, want);
}

// A deletion spreads from rule to rule, and each step passes on the kind it causes. Deleting posts
// deletes images, which updates channels; that is an Update, and no rule starts from one, so
// members and the other tables under channels stay out of the result.
TEST(SchemaRules, ExpansionFollowsCascadesTransitively) {
  using core::db::TableUpdate;
  using core::db::UpdateKind;
  const auto& rules = AppDatabaseSchema::updateRules();
  auto tables = [&](const QList<TableUpdate>& updates) {
    // The result includes the written table itself. It is sorted here, so the expected lists have
    // to be in alphabetical order.
    QStringList list = rules.affectedTables(updates).values();
    list.sort();
    return list;
  };
  EXPECT_EQ(tables({{"posts", UpdateKind::Delete}}),
            QStringList({"attachments", "channels", "files", "images", "post_feed_indexes", "posts", "videos"}));
  // An Unknown write might be a deletion, so it expands just as Delete does.
  EXPECT_EQ(tables({{"posts", UpdateKind::Unknown}}),
            QStringList({"attachments", "channels", "files", "images", "post_feed_indexes", "posts", "videos"}));
  // Inserts and updates match no rule, so only the written table comes back.
  EXPECT_EQ(tables({{"posts", UpdateKind::Insert}}), QStringList({"posts"}));
  EXPECT_EQ(tables({{"channels", UpdateKind::Update}}), QStringList({"channels"}));
  EXPECT_EQ(tables({{"channels", UpdateKind::Delete}}),
            QStringList({"channel_feed_indexes", "channels", "images", "member_suggestions", "members"}));
  // threads and messages point at each other: deleting threads deletes messages, which in turn
  // updates threads. The expansion has to end despite this loop, and the tables below messages
  // must still be reached.
  EXPECT_EQ(tables({{"threads", UpdateKind::Delete}}),
            QStringList({"message_attachments", "message_statuses", "messages", "thread_members", "threads"}));
}

}  // namespace
}  // namespace quorvel::testing
