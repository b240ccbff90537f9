/*
 * Derives the database schema from the table layouts that QUORVEL_APP_TABLES lists. Creation,
 * dropping, foreign-key indexes and update rules all walk tables(), so a table added to that macro
 * reaches each of them. The general indexes are written out by hand and must name existing tables
 * and columns. The derived lists are built on first use and then shared.
 */
#include "data/database/app_database_schema.h"

#include <QRegularExpression>

#include "data/database/tables/app_tables.h"

namespace quorvel {

using core::db::TableUpdate;
using core::db::TableUpdateRules;
using core::db::UpdateKind;

const QList<const core::db::TableLayout*>& AppDatabaseSchema::tables() {
#define QUORVEL_TABLE_SPEC(Name, getter) &Name##TableData::tableSpec(),
  static const QList<const core::db::TableLayout*> list{QUORVEL_APP_TABLES(QUORVEL_TABLE_SPEC)};
#undef QUORVEL_TABLE_SPEC
  return list;
}

// These statements have no IF NOT EXISTS, so a second run on the same tables fails. They belong
// right after the tables have been created anew.
const QStringList& AppDatabaseSchema::indexStatements() {
  static const QStringList statements{
      QStringLiteral("CREATE INDEX idx_posts_type ON posts (type)"),
      QStringLiteral("CREATE INDEX idx_posts_channel ON posts (channel_id)"),
      QStringLiteral("CREATE INDEX idx_posts_owner ON posts (owner_id)"),
      QStringLiteral("CREATE INDEX idx_posts_pinned_created ON posts (pinned_at, created_at)"),
      QStringLiteral("CREATE INDEX idx_feed_key ON post_feed_indexes (feed_key)"),
      QStringLiteral("CREATE INDEX idx_feed_key_post ON post_feed_indexes (feed_key, post_id)"),
      QStringLiteral("CREATE INDEX idx_channels_name ON channels (name)"),
      QStringLiteral("CREATE INDEX idx_channel_feed_key ON channel_feed_indexes (feed_key)"),
      QStringLiteral("CREATE INDEX idx_notifications_created_at ON notifications (created_at)"),
      QStringLiteral("CREATE INDEX idx_messages_thread ON messages (message_thread_id)"),
      QStringLiteral("CREATE INDEX idx_messages_date ON messages (date)"),
      QStringLiteral("CREATE INDEX idx_news_feed_key ON news_feed_indexes (feed_key)"),
  };
  return statements;
}

const QStringList& AppDatabaseSchema::foreignKeyIndexStatements() {
  static const QStringList statements = [] {
    QStringList list;
    for (const core::db::TableLayout* table : tables()) {
      for (const core::db::ColumnSpec& column : table->columns) {
        if (!column.constraint || !QByteArray(column.constraint).startsWith("REFERENCES")) continue;
        // Only the first key column is skipped. With a primary key (a, b), a lookup by a can use
        // the key's own index, but a lookup by b alone cannot, so b still gets an index here.
        if (!table->primaryKey.empty() && QByteArray(table->primaryKey.front()) == column.name) continue;
        const QString tableName = QString::fromUtf8(table->name);
        const QString columnName = QString::fromUtf8(column.name);
        // For a table posts and a column channel_id this gives idx_fk_posts_channel_id ON posts
        // (channel_id).
        list.append(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fk_%1_%2 ON %1 (%2)").arg(tableName, columnName));
      }
    }
    return list;
  }();
  return statements;
}

// Tables come first because an index can only be created on a table that exists.
void AppDatabaseSchema::createAllEntities(core::db::SqliteConnection& connection) {
  for (const core::db::TableLayout* table : tables()) connection.executeScript(table->createStatement());
  for (const QString& index : indexStatements()) connection.executeScript(index);
  ensureForeignKeyIndexes(connection);
}

void AppDatabaseSchema::ensureForeignKeyIndexes(core::db::SqliteConnection& connection) {
  for (const QString& index : foreignKeyIndexStatements()) connection.executeScript(index);
}

// SQLite removes a table's indexes together with the table, which frees the names that
// indexStatements() is about to use again.
void AppDatabaseSchema::dropAllAndRecreate(core::db::SqliteConnection& connection) {
  for (const core::db::TableLayout* table : tables()) connection.executeScript(table->dropStatement());
  createAllEntities(connection);
}

const TableUpdateRules& AppDatabaseSchema::updateRules() {
  static const TableUpdateRules rules = [] {
    // The pattern must match the whole clause, so a reference without ON DELETE, or with further
    // text after it, yields no rule.
    static const QRegularExpression reference(
        QStringLiteral("^REFERENCES (\\w+) \\(\\w+\\) ON DELETE (CASCADE|SET NULL)$"));
    QList<TableUpdateRules::Rule> list;
    for (const core::db::TableLayout* table : tables()) {
      for (const core::db::ColumnSpec& column : table->columns) {
        if (!column.constraint) continue;
        const QRegularExpressionMatch match = reference.match(QString::fromUtf8(column.constraint));
        if (!match.hasMatch()) continue;
        // A posts column with "REFERENCES channels (id) ON DELETE CASCADE" gives the rule: delete
        // on channels means delete on posts. With SET NULL the child rows stay and change, hence
        // an update.
        const UpdateKind kind = match.captured(2) == QLatin1String("CASCADE") ? UpdateKind::Delete : UpdateKind::Update;
        list.append({match.captured(1), UpdateKind::Delete, TableUpdate{QString::fromUtf8(table->name), kind}});
      }
    }
    return TableUpdateRules(list);
  }();
  return rules;
}

}  // namespace quorvel
