/*
 * Expands one column list several times, each time with a different per-column macro, so that
 * struct members, visiting calls and the table layout keep the same columns in the same order. The
 * row class owns the layout, the companion borrows it from there, and the table class hands both
 * types to TypedTable. The table macros at the end choose whether a companion exists and whether
 * it has a rowid slot; their arguments after the column list are the SQL names of the key columns.
 */
#pragma once

// Declares a table once: its columns as one list, from which the row class
// (<Name>TableData), the companion (<Name>TableCompanion), the table
// declaration and the descriptor (<Name>Table) are derived.
//
// A column list is a macro taking a column macro C, called once per column:
//   C(rowField, "sql_name", Kind, Null|NotNull, default literal or nullptr, constraint or nullptr)
// Kinds: Text, Integer, Real, Boolean, DateTime, TextList. Boolean columns get
// their CHECK constraint automatically.

#include <QJsonObject>
#include <QString>
#include <cstddef>

#include "core/db/column_kind.h"
#include "core/db/column_values.h"
#include "core/db/field_value.h"
#include "core/db/row_codec.h"
#include "core/db/table_layout.h"
#include "core/db/typed_table.h"

// The nullability word of a column is pasted onto this prefix, so a list must write exactly Null
// or NotNull; another word gives an undeclared name and fails to compile. The result feeds both
// the type of the row field and the nullable flag of the layout.
#define QUORVEL_DB_NULLABLE_Null true
#define QUORVEL_DB_NULLABLE_NotNull false

// One member of the row class. C(title, "title", Text, NotNull, nullptr, nullptr) becomes
// RowFieldType<ColumnKind::Text, false> title{}. The braces value-initialise the member, so a
// plain number in a default-constructed row starts at zero instead of holding an indeterminate
// value.
#define QUORVEL_DB_FIELD(field, column, kind, nullability, def, constraint) \
  ::quorvel::core::db::RowFieldType<::quorvel::core::db::ColumnKind::kind, QUORVEL_DB_NULLABLE_##nullability> field{};
// One member of the companion. Its type follows from the kind alone: nullability is not passed on,
// so a nullable and a NOT NULL column of the same kind get the same slot type.
#define QUORVEL_DB_SLOT(field, column, kind, nullability, def, constraint) \
  ::quorvel::core::db::FieldValue<::quorvel::core::db::ValueOf<::quorvel::core::db::ColumnKind::kind>> field;
// Relies on the names f and i of the function it expands in, so a row field cannot be called f or
// i: the local name would hide the member. The index passed is the one before the increment, so
// the first column gets 0 and the third gets 2, matching the positions in TableLayout::columns
// because both come from the same list.
#define QUORVEL_DB_VISIT(field, column, kind, nullability, def, constraint) f(i++, field);
// The values are positional and must follow the member order of ColumnSpec. The SQL name arrives
// as a string literal, while the row field is a bare identifier and is turned into text here. The
// trailing comma separates one column from the next inside the braces.
#define QUORVEL_DB_COLUMN_SPEC(field, column, kind, nullability, def, constraint) \
  ::quorvel::core::db::ColumnSpec{                                                \
      column, #field, ::quorvel::core::db::ColumnKind::kind, QUORVEL_DB_NULLABLE_##nullability, def, constraint},

// tableSpec() builds the layout on its first call and returns the same object from then on, which
// matters because TableDescriptor compares layouts by address. The variadic arguments become its
// primaryKey list, so "a", "b" declares a key of two columns. Of the two forEachField() versions,
// the const one gives read access and the other lets the visitor assign the fields, as filling a
// row needs. Equality goes member by member, but the hash is taken from toString(), so equal rows
// have to print the same text, and each hash costs building that text.
#define QUORVEL_DB_ROW_CLASS(Name, sqlName, COLUMNS, rowidSlot, ...)                                                   \
  struct Name##TableData {                                                                                             \
    COLUMNS(QUORVEL_DB_FIELD)                                                                                          \
    static constexpr const char* kClassName = #Name "TableData";                                                       \
    static const ::quorvel::core::db::TableLayout& tableSpec() {                                                         \
      static const ::quorvel::core::db::TableLayout spec{                                                                \
          sqlName, {COLUMNS(QUORVEL_DB_COLUMN_SPEC)}, {__VA_ARGS__}, rowidSlot};                                       \
      return spec;                                                                                                     \
    }                                                                                                                  \
    template <typename F>                                                                                              \
    void forEachField(F&& f) const {                                                                                   \
      std::size_t i = 0;                                                                                               \
      COLUMNS(QUORVEL_DB_VISIT)                                                                                        \
    }                                                                                                                  \
    template <typename F>                                                                                              \
    void forEachField(F&& f) {                                                                                         \
      std::size_t i = 0;                                                                                               \
      COLUMNS(QUORVEL_DB_VISIT)                                                                                        \
    }                                                                                                                  \
    ::quorvel::core::db::ColumnValues columnValues() const { return ::quorvel::core::db::RowCodec::rowValues(*this); } \
    QString toString() const { return ::quorvel::core::db::RowCodec::rowText(*this); }                                 \
    QJsonObject toJson() const { return ::quorvel::core::db::RowCodec::json(*this); }                                  \
    bool operator==(const Name##TableData&) const = default;                                                           \
  };                                                                                                                   \
  inline size_t qHash(const Name##TableData& row, size_t seed = 0) { return qHash(row.toString(), seed); }

// Needs the row class of the same Name to be expanded first, since tableSpec() forwards to it and
// both thereby share one layout. The last two parameters must agree: either true with the rowid
// member, or false with an empty argument. forEachSlot() walks the column list only, so a rowid
// slot is not visited and code that needs it has to read the member directly. Two companions are
// equal when their columnValues() are, not by comparing slot with slot. For a Name of Note,
// kClassName is "NoteTableCompanion", joined from two adjacent literals at compile time.
#define QUORVEL_DB_COMPANION_CLASS(Name, COLUMNS, hasRowid, ROWID_MEMBER)                                       \
  struct Name##TableCompanion {                                                                                 \
    COLUMNS(QUORVEL_DB_SLOT)                                                                                    \
    ROWID_MEMBER                                                                                                \
    static constexpr bool kHasRowid = hasRowid;                                                                 \
    static constexpr const char* kClassName = #Name "TableCompanion";                                           \
    static const ::quorvel::core::db::TableLayout& tableSpec() { return Name##TableData::tableSpec(); }           \
    template <typename F>                                                                                       \
    void forEachSlot(F&& f) const {                                                                             \
      std::size_t i = 0;                                                                                        \
      COLUMNS(QUORVEL_DB_VISIT)                                                                                 \
    }                                                                                                           \
    ::quorvel::core::db::ColumnValues columnValues() const {                                                    \
      return ::quorvel::core::db::RowCodec::companionValues(*this);                                             \
    }                                                                                                           \
    QString toString() const { return ::quorvel::core::db::RowCodec::companionText(*this); }                    \
    bool operator==(const Name##TableCompanion& other) const { return columnValues() == other.columnValues(); } \
  };

// The semicolon belongs to the macro, so a companion given an empty argument instead is left
// without a stray one. The member stands outside the column list and therefore takes no column
// index.
#define QUORVEL_DB_ROWID_MEMBER ::quorvel::core::db::FieldValue<qint64> rowid;

// A writable table whose companion carries SQLite's rowid (key not a single INTEGER column).
#define QUORVEL_DB_TABLE(Name, sqlName, COLUMNS, ...)                                                 \
  QUORVEL_DB_ROW_CLASS(Name, sqlName, COLUMNS, true, __VA_ARGS__)                                     \
  QUORVEL_DB_COMPANION_CLASS(Name, COLUMNS, true, QUORVEL_DB_ROWID_MEMBER)                            \
  class Name##Table : public ::quorvel::core::db::TypedTable<Name##TableData, Name##TableCompanion> { \
   public:                                                                                            \
    using TypedTable::TypedTable;                                                                     \
    Name##Table withAlias(const QString& alias) const { return Name##Table(database(), alias); }      \
  };

// A writable table keyed by a single INTEGER column (the rowid itself).
#define QUORVEL_DB_TABLE_INTEGER_KEY(Name, sqlName, COLUMNS, ...)                                     \
  QUORVEL_DB_ROW_CLASS(Name, sqlName, COLUMNS, false, __VA_ARGS__)                                    \
  QUORVEL_DB_COMPANION_CLASS(Name, COLUMNS, false, )                                                  \
  class Name##Table : public ::quorvel::core::db::TypedTable<Name##TableData, Name##TableCompanion> { \
   public:                                                                                            \
    using TypedTable::TypedTable;                                                                     \
    Name##Table withAlias(const QString& alias) const { return Name##Table(database(), alias); }      \
  };

// A table created with the schema that nothing writes: no companion, no alias.
#define QUORVEL_DB_TABLE_READ_ONLY(Name, sqlName, COLUMNS, ...)                       \
  QUORVEL_DB_ROW_CLASS(Name, sqlName, COLUMNS, false, __VA_ARGS__)                    \
  class Name##Table : public ::quorvel::core::db::TypedTable<Name##TableData, void> { \
   public:                                                                            \
    using TypedTable::TypedTable;                                                     \
  };
