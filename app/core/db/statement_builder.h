#pragma once

#include <QStringList>

#include "core/db/column_values.h"
#include "core/db/sql_condition.h"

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
  // The insert, then ON CONFLICT (key) DO UPDATE SET of every column of the map.
  static BuiltStatement insertOrUpdate(const QString& table, const ColumnValues& values, const QStringList& primaryKey);
  // UPDATE "t" SET "a" = ?, ... WHERE condition.
  static BuiltStatement update(const QString& table, const ColumnValues& values, const SqlCondition& where);
  static BuiltStatement deleteWhere(const QString& table, const SqlCondition& where);
};

}  // namespace quorvel::core::db
