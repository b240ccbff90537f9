#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace quorvel::core::db {

// The kinds of stored values. Booleans are INTEGER 0/1 with a CHECK, date-times
// INTEGER whole Unix seconds, text lists JSON array text.
enum class ColumnKind { Text, Integer, Real, Boolean, DateTime, TextList };

template <ColumnKind K>
struct ColumnValueType;
template <>
struct ColumnValueType<ColumnKind::Text> {
  using type = QString;
};
template <>
struct ColumnValueType<ColumnKind::Integer> {
  using type = qint64;
};
template <>
struct ColumnValueType<ColumnKind::Real> {
  using type = double;
};
template <>
struct ColumnValueType<ColumnKind::Boolean> {
  using type = bool;
};
template <>
struct ColumnValueType<ColumnKind::DateTime> {
  using type = QDateTime;
};
template <>
struct ColumnValueType<ColumnKind::TextList> {
  using type = QStringList;
};

template <ColumnKind K>
using ValueOf = typename ColumnValueType<K>::type;

// The row field type of a column: the value type, optional when nullable.
template <ColumnKind K, bool Nullable>
using RowFieldType = std::conditional_t<Nullable, std::optional<ValueOf<K>>, ValueOf<K>>;

inline const char* sqlTypeOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::TextList:
      return "TEXT";
    case ColumnKind::Real:
      return "REAL";
    default:
      return "INTEGER";
  }
}

}  // namespace quorvel::core::db
