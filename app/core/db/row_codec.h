#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/db/column_values.h"
#include "core/db/database_error.h"
#include "core/db/field_value.h"
#include "core/db/invalid_data_error.h"
#include "core/db/sql_row.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_layout.h"
#include "core/db/value_codec.h"
#include "core/db/write_problem.h"

namespace quorvel::core::db {

// The operations every declared table shares, written once over the field
// visitors that the table declaration generates for its row class
// (forEachField) and its companion (forEachSlot).
class RowCodec {
 public:
  // Builds a row from a result row, each column read by its name, prefixed
  // with "prefix." when a prefix is given (joined queries). A NULL or missing
  // value in a NOT NULL column fails the read.
  template <typename Row>
  static Row read(const SqlRow& result, const QString& prefix = {}) {
    const TableLayout& spec = Row::tableSpec();
    Row row;
    row.forEachField([&](std::size_t i, auto& field) {
      const ColumnSpec& column = spec.columns[i];
      const QString name = QString::fromUtf8(column.name);
      const QVariant value = result.value(prefix.isEmpty() ? name : prefix + u'.' + name);
      using Field = std::remove_cvref_t<decltype(field)>;
      if (value.isNull()) {
        if constexpr (kIsOptional<Field>) {
          field = std::nullopt;
        } else {
          throw DatabaseError(QStringLiteral("Null check operator used on a null value: %1.%2")
                                  .arg(QString::fromUtf8(spec.name), name));
        }
      } else {
        field = decodeField<Field>(value, column);
      }
    });
    return row;
  }

  // Where each of the row's columns sits among the columns of a result: the
  // first column of that name at or after `from` (joined queries name a
  // second table's columns again after the first's), -1 when absent. Worked
  // out once per query, then used for every row.
  template <typename Row>
  static std::vector<int> positions(const ResultCursor& cursor, int from = 0) {
    const TableLayout& spec = Row::tableSpec();
    const int count = cursor.columnCount();
    QList<QByteArray> names;
    names.reserve(count);
    for (int c = 0; c < count; ++c) names.append(cursor.columnName(c));
    std::vector<int> result(spec.columns.size(), -1);
    for (std::size_t i = 0; i < spec.columns.size(); ++i) {
      for (int c = from; c < count; ++c) {
        if (names.at(c) == spec.columns[i].name) {
          result[i] = c;
          break;
        }
      }
    }
    return result;
  }

  // What reading the rows of one query keeps from row to row: where each of
  // the row's columns sits (see positions), and the text last read from each
  // column, which the next row shares when it holds the same text.
  struct CursorRows {
    std::vector<int> positions;
    std::vector<ResultCursor::PreviousText> texts;
  };

  // The position of a column that read() leaves unread: the caller fills
  // that field itself, from what else it knows of the row.
  static constexpr int kFilledByCaller = -2;

  template <typename Row>
  static CursorRows cursorRows(const ResultCursor& cursor, std::string_view filledByCaller = {}) {
    CursorRows rows{.positions = positions<Row>(cursor), .texts = {}};
    rows.texts.resize(rows.positions.size());
    if (!filledByCaller.empty()) {
      const TableLayout& spec = Row::tableSpec();
      for (std::size_t i = 0; i < spec.columns.size(); ++i) {
        if (filledByCaller == spec.columns[i].name) rows.positions[i] = kFilledByCaller;
      }
    }
    return rows;
  }

  // Builds a row from the current row of a stepped query, each column read in
  // place at its position. The same rules as reading a result row by name.
  template <typename Row>
  static Row read(const ResultCursor& cursor, CursorRows& rows) {
    const TableLayout& spec = Row::tableSpec();
    Row row;
    row.forEachField([&](std::size_t i, auto& field) {
      using Field = std::remove_cvref_t<decltype(field)>;
      const int position = rows.positions[i];
      if (position == kFilledByCaller) return;
      // The cell's storage class, asked once for the null check and the read.
      const ResultCursor::Type type = position < 0 ? ResultCursor::Type::Null : cursor.type(position);
      if (type == ResultCursor::Type::Null) {
        if constexpr (kIsOptional<Field>) {
          field = std::nullopt;
        } else {
          throw DatabaseError(QStringLiteral("Null check operator used on a null value: %1.%2")
                                  .arg(QString::fromUtf8(spec.name), QString::fromUtf8(spec.columns[i].name)));
        }
      } else if constexpr (std::is_same_v<typename Unwrap<Field>::type, QString>) {
        field = cursor.text(position, rows.texts[i]);
      } else {
        field = decodeCell<typename Unwrap<Field>::type>(cursor, position, type, spec.columns[i]);
      }
    });
    return row;
  }

  // Every NOT NULL field, and every nullable field that holds a value.
  template <typename Row>
  static ColumnValues rowValues(const Row& row) {
    const TableLayout& spec = Row::tableSpec();
    ColumnValues values;
    row.forEachField([&](std::size_t i, const auto& field) {
      using Field = std::remove_cvref_t<decltype(field)>;
      if constexpr (kIsOptional<Field>) {
        if (!field) return;
      }
      values.append({QString::fromUtf8(spec.columns[i].name), ValueCodec::encode(field)});
    });
    return values;
  }

  // One entry per present slot (a present null as NULL), rowid last.
  template <typename Companion>
  static ColumnValues companionValues(const Companion& companion) {
    const TableLayout& spec = Companion::tableSpec();
    ColumnValues values;
    companion.forEachSlot([&](std::size_t i, const auto& slot) {
      if (!slot.present()) return;
      values.append({QString::fromUtf8(spec.columns[i].name), ValueCodec::encode(slot.value())});
    });
    if constexpr (Companion::kHasRowid) {
      if (companion.rowid.present())
        values.append({QStringLiteral("rowid"), ValueCodec::encode(companion.rowid.value())});
    }
    return values;
  }

  // The values of the present slots, in column order (rowid last), and which
  // slots they are: bit i for column i, bit kRowidBit for the rowid. Tables
  // have fewer columns than the mask has bits (checked where the mask is used).
  static constexpr int kRowidBit = 63;
  template <typename Companion>
  static QVariantList companionParams(const Companion& companion, quint64& mask) {
    QVariantList params;
    params.reserve(static_cast<qsizetype>(Companion::tableSpec().columns.size()) + 1);
    mask = 0;
    companion.forEachSlot([&](std::size_t i, const auto& slot) {
      if (!slot.present()) return;
      mask |= quint64(1) << i;
      params.append(ValueCodec::encode(slot.value()));
    });
    if constexpr (Companion::kHasRowid) {
      if (companion.rowid.present()) {
        mask |= quint64(1) << kRowidBit;
        params.append(ValueCodec::encode(companion.rowid.value()));
      }
    }
    return params;
  }

  // The write check: a present null in a NOT NULL column (inserts and
  // updates), and, when inserting, a required column left absent. Text-list
  // columns are never reported.
  template <typename Companion>
  static QList<WriteProblem> check(const Companion& companion, bool inserting) {
    const TableLayout& spec = Companion::tableSpec();
    QList<WriteProblem> problems;
    companion.forEachSlot([&](std::size_t i, const auto& slot) {
      const ColumnSpec& column = spec.columns[i];
      if (column.kind == ColumnKind::TextList) return;
      if (slot.present()) {
        if (slot.isNull() && !column.nullable) {
          problems.append({QString::fromUtf8(column.field), WriteProblem::Reason::NullNotAllowed});
        }
      } else if (inserting && spec.isRequired(static_cast<int>(i))) {
        problems.append({QString::fromUtf8(column.field), WriteProblem::Reason::RequiredMissing});
      }
    });
    return problems;
  }

  // Throws InvalidDataError naming the table, the companion class and each
  // failing field with its reason. Values are never part of the text.
  template <typename Companion>
  static void validate(const Companion& companion, bool inserting) {
    const QList<WriteProblem> problems = check(companion, inserting);
    if (problems.isEmpty()) return;
    QStringList parts;
    for (const WriteProblem& problem : problems) {
      parts.append(problem.field + QStringLiteral(": ") + WriteProblem::reasonText(problem.reason));
    }
    throw InvalidDataError(
        QStringLiteral("Invalid data for table %1 (%2 %3): %4")
            .arg(QString::fromUtf8(Companion::tableSpec().name), QString::fromUtf8(Companion::kClassName),
                 inserting ? QStringLiteral("insert") : QStringLiteral("update"), parts.join(QStringLiteral("; "))));
  }

  template <typename Row>
  static QString rowText(const Row& row) {
    const TableLayout& spec = Row::tableSpec();
    QStringList parts;
    row.forEachField([&](std::size_t i, const auto& field) {
      parts.append(QString::fromUtf8(spec.columns[i].field) + QStringLiteral(": ") + ValueCodec::print(field));
    });
    return QString::fromUtf8(Row::kClassName) + u'(' + parts.join(QStringLiteral(", ")) + u')';
  }

  template <typename Companion>
  static QString companionText(const Companion& companion) {
    const TableLayout& spec = Companion::tableSpec();
    QStringList parts;
    auto slotText = [](const auto& slot) {
      return slot.present() ? QStringLiteral("Value(") + ValueCodec::print(slot.value()) + u')'
                            : QStringLiteral("Value.absent()");
    };
    companion.forEachSlot([&](std::size_t i, const auto& slot) {
      parts.append(QString::fromUtf8(spec.columns[i].field) + QStringLiteral(": ") + slotText(slot));
    });
    if constexpr (Companion::kHasRowid) parts.append(QStringLiteral("rowid: ") + slotText(companion.rowid));
    return QString::fromUtf8(Companion::kClassName) + u'(' + parts.join(QStringLiteral(", ")) + u')';
  }

  // Row-field names as keys; date-times as milliseconds since the epoch.
  template <typename Row>
  static QJsonObject json(const Row& row) {
    const TableLayout& spec = Row::tableSpec();
    QJsonObject object;
    row.forEachField([&](std::size_t i, const auto& field) {
      object.insert(QString::fromUtf8(spec.columns[i].field), jsonValue(field));
    });
    return object;
  }

 private:
  template <typename, typename>
  friend class ModelReader;

  template <typename T>
  struct Unwrap {
    using type = T;
  };
  template <typename T>
  struct Unwrap<std::optional<T>> {
    using type = T;
  };

  template <typename Field>
  static Field decodeField(const QVariant& value, const ColumnSpec& column) {
    using T = typename Unwrap<Field>::type;
    const QString name = QString::fromUtf8(column.name);
    if constexpr (std::is_same_v<T, QString>) {
      return ValueCodec::decode<ColumnKind::Text>(value, name);
    } else if constexpr (std::is_same_v<T, qint64>) {
      return ValueCodec::decode<ColumnKind::Integer>(value, name);
    } else if constexpr (std::is_same_v<T, double>) {
      return ValueCodec::decode<ColumnKind::Real>(value, name);
    } else if constexpr (std::is_same_v<T, bool>) {
      return ValueCodec::decode<ColumnKind::Boolean>(value, name);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
      return ValueCodec::decode<ColumnKind::DateTime>(value, name);
    } else {
      return ValueCodec::decode<ColumnKind::TextList>(value, name);
    }
  }

  // A cell that is not null, of storage class `type`.
  template <typename T>
  static T decodeCell(const ResultCursor& cursor, int position, ResultCursor::Type type, const ColumnSpec& column) {
    if constexpr (std::is_same_v<T, qint64>) {
      return integerCell(cursor, position, type, column);
    } else if constexpr (std::is_same_v<T, double>) {
      return cursor.real(position);
    } else if constexpr (std::is_same_v<T, bool>) {
      return integerCell(cursor, position, type, column) != 0;
    } else if constexpr (std::is_same_v<T, QDateTime>) {
      return ValueCodec::dateTimeOf(integerCell(cursor, position, type, column));
    } else {
      return ValueCodec::textList(cursor.utf8(position), QString::fromUtf8(column.name));
    }
  }

  // An integer unchanged, a real truncated toward zero, a text parsed.
  static qint64 integerCell(const ResultCursor& cursor, int position, ResultCursor::Type type,
                            const ColumnSpec& column) {
    switch (type) {
      case ResultCursor::Type::Integer:
        return cursor.integer(position);
      case ResultCursor::Type::Real:
        return static_cast<qint64>(cursor.real(position));
      default: {
        bool ok = false;
        const qint64 value = cursor.utf8(position).toLongLong(&ok);
        if (!ok) {
          throw DatabaseError(
              QStringLiteral("Column %1 does not hold an integer").arg(QString::fromUtf8(column.name)));
        }
        return value;
      }
    }
  }

  static QJsonValue jsonValue(const QString& v) { return v; }
  static QJsonValue jsonValue(qint64 v) { return v; }
  static QJsonValue jsonValue(double v) { return v; }
  static QJsonValue jsonValue(bool v) { return v; }
  static QJsonValue jsonValue(const QDateTime& v) { return v.toMSecsSinceEpoch(); }
  static QJsonValue jsonValue(const QStringList& v) { return QJsonValue::fromVariant(v); }
  template <typename T>
  static QJsonValue jsonValue(const std::optional<T>& v) {
    return v ? jsonValue(*v) : QJsonValue(QJsonValue::Null);
  }
};

}  // namespace quorvel::core::db
