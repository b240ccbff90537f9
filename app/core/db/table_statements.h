#pragma once

#include <optional>

#include "core/db/row_codec.h"
#include "core/db/sql_condition.h"
#include "core/db/statement_builder.h"
#include "core/db/write_context.h"

namespace quorvel::core::db {

// The statement forms over declared tables, run on the database worker inside
// a write (WriteContext) or a read (SqliteConnection). Each write runs the
// table's write check first and reports the table with the kind of write.
class TableStatements {
 public:
  template <typename Companion>
  static void insert(WriteContext& context, const Companion& companion) {
    RowCodec::validate(companion, true);
    const BuiltStatement statement = StatementBuilder::insert(tableOf<Companion>(), companion.columnValues());
    context.execute(statement.sql, statement.params, {{tableOf<Companion>(), UpdateKind::Insert}});
  }

  // The insert; returns the new row's id (its rowid).
  template <typename Companion>
  static qint64 insertReturningId(WriteContext& context, const Companion& companion) {
    insert(context, companion);
    return context.lastInsertRowId();
  }

  // Inserts the present columns; on a conflicting key overwrites exactly those.
  template <typename Companion>
  static void insertOrUpdate(WriteContext& context, const Companion& companion) {
    RowCodec::validate(companion, true);
    const TableLayout& spec = Companion::tableSpec();
    const BuiltStatement statement =
        StatementBuilder::insertOrUpdate(tableOf<Companion>(), companion.columnValues(), spec.primaryKeyNames());
    context.execute(statement.sql, statement.params, {{tableOf<Companion>(), UpdateKind::Insert}});
  }

  template <typename Companion>
  static void insertOrUpdateAll(WriteContext& context, const QList<Companion>& companions) {
    for (const Companion& companion : companions) RowCodec::validate(companion, true);
    for (const Companion& companion : companions) insertOrUpdate(context, companion);
  }

  // Updates the rows matching where with the present columns. No present
  // column: no statement, 0 rows. The table is reported only when a row changed.
  template <typename Companion>
  static qint64 update(WriteContext& context, const Companion& companion, const SqlCondition& where) {
    RowCodec::validate(companion, false);
    const ColumnValues values = companion.columnValues();
    if (values.isEmpty()) return 0;
    const BuiltStatement statement = StatementBuilder::update(tableOf<Companion>(), values, where);
    return context.executeIfChanged(statement.sql, statement.params, {tableOf<Companion>(), UpdateKind::Update});
  }

  static qint64 deleteWhere(WriteContext& context, const TableLayout& table, const SqlCondition& where) {
    const QString name = QString::fromUtf8(table.name);
    const BuiltStatement statement = StatementBuilder::deleteWhere(name, where);
    return context.executeIfChanged(statement.sql, statement.params, {name, UpdateKind::Delete});
  }

  template <typename Row>
  static QList<Row> select(SqliteConnection& connection, const SqlCondition& where = {},
                           const QList<OrderingTerm>& orderBy = {}, int limit = -1) {
    QString sql = QStringLiteral("SELECT * FROM ") + SqlCondition::quoteIdentifier(tableOf<Row>());
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.sql();
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + OrderingTerm::clause(orderBy);
    if (limit >= 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    QList<Row> rows;
    for (const SqlRow& row : connection.select(sql, where.params())) rows.append(RowCodec::read<Row>(row));
    return rows;
  }

  template <typename Row>
  static std::optional<Row> selectOne(SqliteConnection& connection, const SqlCondition& where = {},
                                      const QList<OrderingTerm>& orderBy = {}) {
    const QList<Row> rows = select<Row>(connection, where, orderBy, 1);
    return rows.isEmpty() ? std::nullopt : std::optional<Row>(rows.first());
  }

 private:
  template <typename T>
  static QString tableOf() {
    return QString::fromUtf8(T::tableSpec().name);
  }
};

}  // namespace quorvel::core::db
