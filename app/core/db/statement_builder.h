#pragma once

#include <QStringList>

#include "core/db/column_values.h"
#include "core/db/sql_condition.h"
#include "core/db/table_layout.h"

namespace quorvel::core::db {

// A statement text with its bound values.
struct BuiltStatement {
  QString sql;
  QVariantList params;
};

// Builds the write statements from a column map: every value a bound parameter.
class StatementBuilder {
 public:
  // INSERT INTO "t" ("a", "b") VALUES (?, ?); DEFAULT VALUES for an empty map.
  static BuiltStatement insert(const QString& table, const ColumnValues& values);
  // The insert, then ON CONFLICT (key) DO UPDATE SET of every column of the
  // map but the key's own, each to the value the insert carried (DO NOTHING
  // when the map holds the key alone). Leaving the key out of the update
  // keeps SQLite from treating the update as a change of a parent key, which
  // would make it check every child table.
  static BuiltStatement insertOrUpdate(const QString& table, const ColumnValues& values, const QStringList& primaryKey);
  // UPDATE "t" SET "a" = ?, ... WHERE condition.
  static BuiltStatement update(const QString& table, const ColumnValues& values, const SqlCondition& where);
  static BuiltStatement deleteWhere(const QString& table, const SqlCondition& where);

  // The same statements for the columns of a declared table that a mask
  // names (bit i for column i, bit 63 for the rowid; see RowCodec), each
  // built once per table and mask on the calling thread and kept. Their
  // parameters are the present values in column order (the update's WHERE
  // parameters after them).
  static const QString& insertSql(const TableLayout& table, quint64 mask);
  static const QString& insertOrUpdateSql(const TableLayout& table, quint64 mask);
  // UPDATE "t" SET "a" = ?, ... (the caller appends its WHERE clause).
  static const QString& updateSql(const TableLayout& table, quint64 mask);
};

}  // namespace quorvel::core::db
