#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/column_kind.h"

namespace quorvel::core::db {

// The declaration of one column: everything else about it is derived.
struct ColumnSpec {
  const char* name;   // SQL name, snake_case
  const char* field;  // row-field name
  ColumnKind kind;
  bool nullable;
  const char* defaultSql;  // DEFAULT literal as written in the schema, or nullptr
  const char* constraint;  // column constraint (REFERENCES ..., PRIMARY KEY AUTOINCREMENT), or nullptr

  bool autoIncrement() const;
  // Booleans get CHECK ("name" IN (0, 1)) after any declared constraint.
  QString constraintText() const;
  QString definition() const;
};

// The declaration of one table.
struct TableLayout {
  const char* name;
  std::vector<ColumnSpec> columns;
  std::vector<const char*> primaryKey;
  // Companions of tables whose key is not a single INTEGER column carry SQLite's rowid.
  bool rowidSlot;

  int columnIndex(const QString& column) const;
  bool hasAutoIncrement() const;
  bool singleIntegerKey() const;
  // Required on insert: NOT NULL, no default, and not the table's integer key.
  bool isRequired(int column) const;
  QStringList columnNames() const;
  QStringList primaryKeyNames() const;
  QString createStatement() const;
  QString dropStatement() const;
};

}  // namespace quorvel::core::db
