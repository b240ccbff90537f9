/*
 * Ties a table declaration to a database and an alias, and gives the combination equality and a
 * hash so that it can act as a key. The table and column names are built anew from the declaration
 * on each call.
 */
#pragma once

#include <QHashFunctions>
#include <QString>

#include "core/db/table_layout.h"

namespace quorvel::core::db {

// A table as a database object sees it: its declaration, the database it
// belongs to, and an optional alias ("excluded" in upserts).
class TableDescriptor {
 public:
  // Only the address of the declaration is kept, so it must outlive the descriptor; the static
  // inside a row class's tableSpec() does.
  TableDescriptor(const TableLayout& spec, const void* database, QString alias = {})
      : spec_(&spec), database_(database), alias_(std::move(alias)) {}

  const TableLayout& spec() const { return *spec_; }
  QString tableName() const { return QString::fromUtf8(spec_->name); }
  QString effectiveName() const { return alias_.isEmpty() ? tableName() : alias_; }
  const QString& alias() const { return alias_; }
  const std::vector<ColumnSpec>& columns() const { return spec_->columns; }
  QStringList columnNames() const { return spec_->columnNames(); }
  QStringList primaryKey() const { return spec_->primaryKeyNames(); }
  const void* database() const { return database_; }

  bool operator==(const TableDescriptor& other) const {
    // Declarations compare by address. An alias equal to the table's own name compares equal to no
    // alias.
    return spec_ == other.spec_ && effectiveName() == other.effectiveName() && database_ == other.database_;
  }

 private:
  const TableLayout* spec_;
  const void* database_;
  QString alias_;
};

inline size_t qHash(const TableDescriptor& table, size_t seed = 0) {
  return qHashMulti(seed, table.effectiveName(), table.tableName(), table.database());
}

}  // namespace quorvel::core::db
