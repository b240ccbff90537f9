/*
 * Describes the schema of the message store and passes it to the generic database layer as options
 * with callbacks. The table list and the index statements are the source for creation, for the
 * entity names and for the rules that report cascaded deletes. A new file runs createAllEntities,
 * while a file of another version goes through upgradeMessagingSchema. The two must therefore lead
 * to the same columns and indexes.
 */
#include "data/database/messaging_database.h"

#include "core/db/cipher_scheme.h"
#include "data/database/messaging_dao.h"

#include <QRegularExpression>

namespace quorvel {

namespace {
namespace messaging_database_detail {
// Reads the cascades out of the column constraints. A constraint "REFERENCES messaging_threads
// (id) ON DELETE CASCADE" on a column of messaging_messages yields the rule that a delete in
// messaging_threads is also a delete in messaging_messages.
core::db::TableUpdateRules messagingUpdateRules() {
  // Anchored at both ends: a constraint with quoted names or a further clause does not match and
  // yields no rule.
  static const QRegularExpression reference(QStringLiteral("^REFERENCES (\\w+) \\(\\w+\\) ON DELETE CASCADE$"));
  QList<core::db::TableUpdateRules::Rule> list;
  for (const core::db::TableLayout* table : MessagingDatabase::tables()) {
    for (const core::db::ColumnSpec& column : table->columns) {
      if (!column.constraint) continue;
      const QRegularExpressionMatch match = reference.match(QString::fromUtf8(column.constraint));
      if (!match.hasMatch()) continue;
      list.append({match.captured(1), core::db::UpdateKind::Delete,
                   core::db::TableUpdate{QString::fromUtf8(table->name), core::db::UpdateKind::Delete}});
    }
  }
  return core::db::TableUpdateRules(list);
}

core::db::DatabaseOptions messagingOptions(const QString& path, const QByteArray& key) {
  core::db::DatabaseOptions options;
  options.path = path;
  options.key = key;
  options.schemaVersion = MessagingDatabase::kSchemaVersion;
  // The callbacks capture nothing and call static functions, so they do not depend on the lifetime
  // of a MessagingDatabase.
  options.onCreate = [](core::db::SqliteConnection& connection) { MessagingDatabase::createAllEntities(connection); };
  options.onUpgrade = [](core::db::SqliteConnection& connection, int from) {
    MessagingDatabase::upgradeMessagingSchema(connection, from, MessagingDatabase::kSchemaVersion);
  };
  // A file that cannot be read with the key stays as it is until a reset.
  options.rebuildWhenUndecryptable = false;
  options.updateRules = messagingUpdateRules();
  return options;
}

// SQLite has no IF NOT EXISTS for ADD COLUMN, and adding an existing column is an error, so the
// present columns are looked up first.
void addColumnIfMissing(core::db::SqliteConnection& connection, const QString& table, const QString& definition) {
  // The first word without its quotes: "reply_to_id" TEXT NULL gives reply_to_id, the form in
  // which table_info lists it.
  const QString column = definition.section(u' ', 0, 0).remove(u'"');
  for (const core::db::SqlRow& row : connection.select(QStringLiteral("PRAGMA table_info('%1')").arg(table))) {
    if (row.value(QStringLiteral("name")).toString() == column) return;
  }
  connection.executeScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;").arg(table, definition));
}
}  // namespace messaging_database_detail
}  // namespace

using namespace messaging_database_detail;

MessagingDatabase::MessagingDatabase(const QString& path, const QByteArray& key) {
  // Keyed with the main database's key, but under the library's default
  // cipher: neither file opens with the other's settings.
  core::db::setCipherScheme(path, core::db::CipherScheme::libraryDefault);
  database_ = std::make_shared<core::db::Database>(messagingOptions(path, key));
}

// Defined here because the header only declares MessagingDao, and unique_ptr needs the complete
// type to delete it.
MessagingDatabase::~MessagingDatabase() = default;

// Made at the first call and owned by this object, so the reference must not outlive it.
MessagingDao& MessagingDatabase::messagingDao() {
  if (!dao_) dao_ = std::make_unique<MessagingDao>(database_);
  return *dao_;
}

const QList<const core::db::TableLayout*>& MessagingDatabase::tables() {
// Turns each table entry into the address of its layout; the getter argument is unused here.
#define QUORVEL_MESSAGING_TABLE_SPEC(Name, getter) &Name##TableData::tableSpec(),
  static const QList<const core::db::TableLayout*> list{QUORVEL_MESSAGING_TABLES(QUORVEL_MESSAGING_TABLE_SPEC)};
#undef QUORVEL_MESSAGING_TABLE_SPEC
  return list;
}

// The index name must stay the third word of each statement, because entityNames cuts it out by
// position.
const QStringList& MessagingDatabase::indexStatements() {
  static const QStringList statements{
      QStringLiteral("CREATE INDEX idx_messaging_threads_activity ON messaging_threads (last_activity_at)"),
      QStringLiteral("CREATE INDEX idx_messaging_participants_thread ON messaging_participants (thread_id)"),
      QStringLiteral("CREATE INDEX idx_messaging_messages_thread ON messaging_messages (thread_id)"),
      QStringLiteral(
          "CREATE INDEX idx_messaging_messages_thread_created ON messaging_messages (thread_id, created_at, id)"),
      QStringLiteral("CREATE INDEX idx_messaging_messages_client ON messaging_messages (client_id)"),
      QStringLiteral("CREATE INDEX idx_messaging_messages_reply_to ON messaging_messages (reply_to_id)"),
      QStringLiteral("CREATE INDEX idx_messaging_outbox_thread ON messaging_outbox (thread_id, created_at)"),
      QStringLiteral("CREATE INDEX idx_messaging_attachments_message ON messaging_attachments (message_id, position)"),
      QStringLiteral("CREATE INDEX idx_messaging_attachments_client ON messaging_attachments (client_id)"),
  };
  return statements;
}

QStringList MessagingDatabase::entityNames() {
  QStringList names;
  for (const core::db::TableLayout* table : tables()) names.append(QString::fromUtf8(table->name));
  // "CREATE INDEX idx_messaging_messages_client ON ..." split at spaces has the name at position
  // 2.
  for (const QString& index : indexStatements()) names.append(index.section(u' ', 2, 2));
  return names;
}

// Tables come first, since an index needs its table. The index statements have no IF NOT EXISTS,
// so a second run on the same file fails.
void MessagingDatabase::createAllEntities(core::db::SqliteConnection& connection) {
  for (const core::db::TableLayout* table : tables()) connection.executeScript(table->createStatement());
  for (const QString& index : indexStatements()) connection.executeScript(index);
}

void MessagingDatabase::upgradeMessagingSchema(core::db::SqliteConnection& connection, int from, int to) {
  // With to = 2, versions 1 and 3 go on and version 2 returns at once.
  if (!(from < 2 || from > to)) return;
  const QString messages = QStringLiteral("messaging_messages");
  // Both columns are nullable, so existing rows simply hold NULL. They are added before the index,
  // which needs reply_to_id.
  addColumnIfMissing(connection, messages, QStringLiteral("\"reply_to_id\" TEXT NULL"));
  addColumnIfMissing(connection, messages, QStringLiteral("\"reply_snapshot_json\" TEXT NULL"));
  connection.executeScript(QStringLiteral(
      "CREATE INDEX IF NOT EXISTS idx_messaging_messages_reply_to ON messaging_messages (reply_to_id)"));
}

// The DAO and holders of sharedDatabase() use the same Database object, so it is closed for them
// too.
QCoro::Task<void> MessagingDatabase::close() { co_await database_->close(); }

}  // namespace quorvel
