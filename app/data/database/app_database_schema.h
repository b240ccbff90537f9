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

  // One index per column that references another table (the column of a
  // child row), so that deleting or re-keying a parent row finds its
  // children without scanning the child table. Named idx_fk_<table>_<column>,
  // created only when missing; a column that leads its table's primary key
  // already has one.
  static const QStringList& foreignKeyIndexStatements();

  // Every table, then every index, in order.
  static void createAllEntities(core::db::SqliteConnection& connection);
  // Creates the foreign-key indexes a file of this version may lack.
  static void ensureForeignKeyIndexes(core::db::SqliteConnection& connection);
  // Drops every listed table, then creates everything again, empty.
  static void dropAllAndRecreate(core::db::SqliteConnection& connection);

  // One rule per REFERENCES ... ON DELETE clause: a delete on the parent is a
  // delete (CASCADE) or an update (SET NULL) on the child.
  static const core::db::TableUpdateRules& updateRules();
};

}  // namespace quorvel
