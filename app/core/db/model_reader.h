#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/db/database_error.h"
#include "core/db/field_value.h"
#include "core/db/row_codec.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_layout.h"

namespace quorvel::core::db {

// Reads the rows of a stepped query straight into value-class models, with
// no row object in between: every field of the model that bears the name of
// a column of the table's row is read from that column, in place, by the
// rules of RowCodec::read (a NULL or missing value in a NOT NULL column fails
// the read; a text repeated from the row before is shared). The other fields
// of the model keep their defaults, for the caller to fill. It gives the
// model a conversion that copies the same-named row fields unchanged gives.
//
// Worked out once per query from the first row's cursor; a field whose type
// cannot hold its column (a nullable column in a field that is not optional,
// another kind) fails there, before any row is read.
template <typename Model, typename Row>
class ModelReader {
  using Fields = decltype(Model::valueFields());
  static constexpr std::size_t kFields = std::tuple_size_v<Fields>;

 public:
  // The column named by filledByCaller (its SQL name), if any, is left
  // unread: the caller sets that field itself.
  explicit ModelReader(const ResultCursor& cursor, std::string_view filledByCaller = {}) {
    const TableLayout& spec = Row::tableSpec();
    const std::vector<int> positions = RowCodec::positions<Row>(cursor);
    bindFields(spec, positions, filledByCaller, std::make_index_sequence<kFields>{});
  }

  Model read(const ResultCursor& cursor) {
    Model model;
    readFields(model, cursor, std::make_index_sequence<kFields>{});
    return model;
  }

 private:
  // Where one model field comes from: the column's index in the table and
  // its position in the result (-1 when the result lacks it).
  struct Source {
    int column = -1;
    int position = -1;
  };

  template <typename T>
  struct Unwrap {
    using type = T;
    static constexpr bool optional = false;
  };
  template <typename T>
  struct Unwrap<std::optional<T>> {
    using type = T;
    static constexpr bool optional = true;
  };

  // Whether a field of type T can hold every value of the column.
  template <typename T>
  static bool holds(const ColumnSpec& column) {
    using Base = typename Unwrap<T>::type;
    if (column.nullable && !Unwrap<T>::optional) return false;
    switch (column.kind) {
      case ColumnKind::Text:
        return std::is_same_v<Base, QString>;
      case ColumnKind::Integer:
        return std::is_same_v<Base, qint64> || std::is_same_v<Base, int>;
      case ColumnKind::Real:
        return std::is_same_v<Base, double>;
      case ColumnKind::Boolean:
        return std::is_same_v<Base, bool>;
      case ColumnKind::DateTime:
        return std::is_same_v<Base, QDateTime>;
      case ColumnKind::TextList:
        return std::is_same_v<Base, QStringList>;
    }
    return false;
  }

  template <std::size_t... I>
  void bindFields(const TableLayout& spec, const std::vector<int>& positions, std::string_view filledByCaller,
                  std::index_sequence<I...>) {
    (bindField<I>(spec, positions, filledByCaller), ...);
  }

  template <std::size_t I>
  void bindField(const TableLayout& spec, const std::vector<int>& positions, std::string_view filledByCaller) {
    using Desc = std::tuple_element_t<I, Fields>;
    for (std::size_t c = 0; c < spec.columns.size(); ++c) {
      const ColumnSpec& column = spec.columns[c];
      if (Desc::name != std::string_view(column.field)) continue;
      if (!filledByCaller.empty() && filledByCaller == column.name) return;
      if (!holds<typename Desc::Type>(column)) {
        throw DatabaseError(QStringLiteral("%1.%2 cannot hold the column %3.%4")
                                .arg(QString::fromUtf8(Model::valueDeclaredName().data(),
                                                       qsizetype(Model::valueDeclaredName().size())),
                                     QString::fromUtf8(Desc::name.data(), qsizetype(Desc::name.size())),
                                     QString::fromUtf8(spec.name), QString::fromUtf8(column.name)));
      }
      sources_[I] = Source{int(c), positions[c]};
      return;
    }
  }

  template <std::size_t... I>
  void readFields(Model& model, const ResultCursor& cursor, std::index_sequence<I...>) {
    (readField<I>(model, cursor), ...);
  }

  template <std::size_t I>
  void readField(Model& model, const ResultCursor& cursor) {
    using Desc = std::tuple_element_t<I, Fields>;
    using T = typename Desc::Type;
    using Base = typename Unwrap<T>::type;
    constexpr bool kReadable = std::is_same_v<Base, QString> || std::is_same_v<Base, qint64> ||
                               std::is_same_v<Base, int> || std::is_same_v<Base, double> ||
                               std::is_same_v<Base, bool> || std::is_same_v<Base, QDateTime> ||
                               std::is_same_v<Base, QStringList>;
    if constexpr (kReadable) {
      const Source& source = sources_[I];
      if (source.column < 0) return;
      const ResultCursor::Type type = source.position < 0 ? ResultCursor::Type::Null : cursor.type(source.position);
      auto& field = model.*(Desc::member);
      using FieldType = std::remove_cvref_t<decltype(field)>;
      if (type == ResultCursor::Type::Null) {
        if constexpr (Unwrap<T>::optional) {
          field = FieldType(T(std::nullopt));
        } else {
          const TableLayout& spec = Row::tableSpec();
          throw DatabaseError(QStringLiteral("Null check operator used on a null value: %1.%2")
                                  .arg(QString::fromUtf8(spec.name),
                                       QString::fromUtf8(spec.columns[std::size_t(source.column)].name)));
        }
      } else if constexpr (std::is_same_v<Base, QString>) {
        field = FieldType(T(cursor.text(source.position, texts_[I])));
      } else if constexpr (std::is_same_v<Base, int>) {
        const ColumnSpec& column = Row::tableSpec().columns[std::size_t(source.column)];
        field = FieldType(T(static_cast<int>(RowCodec::decodeCell<qint64>(cursor, source.position, type, column))));
      } else {
        const ColumnSpec& column = Row::tableSpec().columns[std::size_t(source.column)];
        field = FieldType(T(RowCodec::decodeCell<Base>(cursor, source.position, type, column)));
      }
    }
  }

  std::array<Source, kFields> sources_{};
  std::array<ResultCursor::PreviousText, kFields> texts_{};
};

}  // namespace quorvel::core::db
