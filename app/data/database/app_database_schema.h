#pragma once

#include <QList>
#include <QStringList>

#include "core/db/sqlite_connection.h"
#include "core/db/table_layout.h"
#include "core/db/table_update_rules.h"

namespace quorvel {

// The schema of the main database: its tables and indexes in creation order,
// its version, how it is created and rebuilt, and the update rules that the
// foreign keys of the tables imply for watched queries.
class AppDatabaseSchema {
 public:
  static constexpr int kSchemaVersion = 18;

  // The 34 table declarations, in schema order.
  static const QList<const core::db::TableLayout*>& tables();
  // The 12 index statements, run unchanged.
  static const QStringList& indexStatements();

  // Every table, then every index, in order.
  static void createAllEntities(core::db::SqliteConnection& connection);
  // Drops every listed table, then creates everything again, empty.
  static void dropAllAndRecreate(core::db::SqliteConnection& connection);

  // One rule per REFERENCES ... ON DELETE clause: a delete on the parent is a
  // delete (CASCADE) or an update (SET NULL) on the child.
  static const core::db::TableUpdateRules& updateRules();
};

}  // namespace quorvel
