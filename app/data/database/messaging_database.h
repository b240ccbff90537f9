#pragma once

#include "core/db/database.h"
#include "data/database/tables/messaging_tables.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>

namespace quorvel {

class MessagingDao;

// The encrypted conversation mirror `messaging_drift_db`: seven tables, nine
// indexes, schema version 2. It has its own file, connection and worker
// thread, keyed with the main database's key under the library's default
// cipher. Creating it opens nothing: the first statement opens, keys and
// creates or upgrades the file on the worker.
class MessagingDatabase {
 public:
  static constexpr int kSchemaVersion = 2;
  static constexpr auto kFileName = "messaging_drift_db.sqlite";

  MessagingDatabase(const QString& path, const QByteArray& key);
  ~MessagingDatabase();

  MessagingDatabase(const MessagingDatabase&) = delete;
  MessagingDatabase& operator=(const MessagingDatabase&) = delete;

  int schemaVersion() const { return kSchemaVersion; }
  core::db::Database& database() const { return *database_; }
  std::shared_ptr<core::db::Database> sharedDatabase() const { return database_; }

#define QUORVEL_MESSAGING_TABLE_GETTER(Name, getter)                 \
  const Name##Table& getter() const {                                \
    if (!getter##_) getter##_ = std::make_unique<Name##Table>(this); \
    return *getter##_;                                               \
  }
  QUORVEL_MESSAGING_TABLES(QUORVEL_MESSAGING_TABLE_GETTER)
#undef QUORVEL_MESSAGING_TABLE_GETTER

  MessagingDao& messagingDao();

  // The tables, then the indexes, in creation order.
  static const QList<const core::db::TableLayout*>& tables();
  static const QStringList& indexStatements();
  static QStringList entityNames();
  static void createAllEntities(core::db::SqliteConnection& connection);
  // Brings a file of another version (older, or written by a newer schema)
  // to this one: only additions, each skipped when already there.
  static void upgradeMessagingSchema(core::db::SqliteConnection& connection, int from, int to);

  QCoro::Task<void> close();
  bool isClosed() const { return database_->isClosed(); }

 private:
  std::shared_ptr<core::db::Database> database_;
#define QUORVEL_MESSAGING_TABLE_MEMBER(Name, getter) mutable std::unique_ptr<Name##Table> getter##_;
  QUORVEL_MESSAGING_TABLES(QUORVEL_MESSAGING_TABLE_MEMBER)
#undef QUORVEL_MESSAGING_TABLE_MEMBER
  std::unique_ptr<MessagingDao> dao_;
};

}  // namespace quorvel
