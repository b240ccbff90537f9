#pragma once

#include "core/db/row_codec.h"
#include "core/db/table_descriptor.h"

namespace quorvel::core::db {

// The descriptor of a declared table with its row class and, for writable
// tables, its companion (void for tables the system never writes).
template <typename RowType, typename CompanionType>
class TypedTable : public TableDescriptor {
 public:
  using Data = RowType;
  using Companion = CompanionType;

  explicit TypedTable(const void* database, QString alias = {})
      : TableDescriptor(RowType::tableSpec(), database, std::move(alias)) {}

  // Reads a row; in joined queries the columns are named "<prefix>.<column>".
  RowType readRow(const SqlRow& row, const QString& prefix = {}) const { return RowCodec::read<RowType>(row, prefix); }

  template <typename C = CompanionType>
  requires(!std::is_void_v<C>) QList<WriteProblem> checkWrite(const C& companion, bool inserting)
  const { return RowCodec::check(companion, inserting); }

  template <typename C = CompanionType>
  requires(!std::is_void_v<C>) void validateWrite(const C& companion, bool inserting) const {
    RowCodec::validate(companion, inserting);
  }
};

}  // namespace quorvel::core::db
