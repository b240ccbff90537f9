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
    write(context, companion, Form::Insert, {}, UpdateKind::Insert);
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
    write(context, companion, Form::InsertOrUpdate, {}, UpdateKind::Insert);
  }

  // Every row is checked before the first is written.
  template <typename Companion>
  static void insertOrUpdateAll(WriteContext& context, const QList<Companion>& companions) {
    for (const Companion& companion : companions) RowCodec::validate(companion, true);
    for (const Companion& companion : companions) write(context, companion, Form::InsertOrUpdate, {}, UpdateKind::Insert);
  }

  // Updates the rows matching where with the present columns. No present
  // column: no statement, 0 rows. The table is reported only when a row changed.
  template <typename Companion>
  static qint64 update(WriteContext& context, const Companion& companion, const SqlCondition& where) {
    RowCodec::validate(companion, false);
    return write(context, companion, Form::Update, where, UpdateKind::Update);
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
    return selectRows<Row>(connection, sql, where.params());
  }

  template <typename Row>
  static std::optional<Row> selectOne(SqliteConnection& connection, const SqlCondition& where = {},
                                      const QList<OrderingTerm>& orderBy = {}) {
    const QList<Row> rows = select<Row>(connection, where, orderBy, 1);
    return rows.isEmpty() ? std::nullopt : std::optional<Row>(rows.first());
  }

  // The rows of any query whose result holds the row's columns by name
  // ("SELECT t.* FROM t JOIN ..."), read straight from the stepped statement.
  template <typename Row>
  static QList<Row> selectRows(SqliteConnection& connection, const QString& sql, const QVariantList& params = {}) {
    QList<Row> rows;
    forEachRow<Row>(connection, sql, params, [&rows](Row&& row, const ResultCursor&) { rows.append(std::move(row)); });
    return rows;
  }

  // The same rows handed one at a time to onRow(row, cursor) as they are
  // read, for a caller that keeps something other than the rows themselves.
  // The column named by filledByCaller, if any, is left unread: the caller
  // sets that field from the other columns of the cursor.
  template <typename Row, typename OnRow>
  static void forEachRow(SqliteConnection& connection, const QString& sql, const QVariantList& params, OnRow&& onRow,
                         std::string_view filledByCaller = {}) {
    std::optional<RowCodec::CursorRows> reader;
    connection.query(sql, params, [&](const ResultCursor& cursor) {
      if (!reader) reader = RowCodec::cursorRows<Row>(cursor, filledByCaller);
      onRow(RowCodec::read<Row>(cursor, *reader), cursor);
    });
  }

 private:
  enum class Form { Insert, InsertOrUpdate, Update };

  // Runs one write of the companion's present columns with the statement
  // text kept for its table and columns. Tables too wide for a column mask
  // (none today) build their text each time.
  template <typename Companion>
  static qint64 write(WriteContext& context, const Companion& companion, Form form, const SqlCondition& where,
                      UpdateKind kind) {
    const TableLayout& spec = Companion::tableSpec();
    static const QString table = QString::fromUtf8(spec.name);
    if (spec.columns.size() >= RowCodec::kRowidBit) return writeUncached(context, companion, form, where, kind);
    quint64 mask = 0;
    QVariantList params = RowCodec::companionParams(companion, mask);
    switch (form) {
      case Form::Insert:
        return context.executeWrite(StatementBuilder::insertSql(spec, mask), params, TableUpdate{table, kind});
      case Form::InsertOrUpdate:
        return context.executeWrite(StatementBuilder::insertOrUpdateSql(spec, mask), params, TableUpdate{table, kind});
      case Form::Update:
        if (mask == 0) return 0;
        params += where.params();
        return context.executeIfChanged(
            where.isEmpty() ? StatementBuilder::updateSql(spec, mask)
                            : StatementBuilder::updateSql(spec, mask) + QStringLiteral(" WHERE ") + where.sql(),
            params, {table, kind});
    }
    return 0;
  }

  template <typename Companion>
  static qint64 writeUncached(WriteContext& context, const Companion& companion, Form form, const SqlCondition& where,
                              UpdateKind kind) {
    const TableLayout& spec = Companion::tableSpec();
    const QString table = QString::fromUtf8(spec.name);
    const ColumnValues values = companion.columnValues();
    switch (form) {
      case Form::Insert: {
        const BuiltStatement statement = StatementBuilder::insert(table, values);
        return context.execute(statement.sql, statement.params, {{table, kind}});
      }
      case Form::InsertOrUpdate: {
        const BuiltStatement statement = StatementBuilder::insertOrUpdate(table, values, spec.primaryKeyNames());
        return context.execute(statement.sql, statement.params, {{table, kind}});
      }
      case Form::Update: {
        if (values.isEmpty()) return 0;
        const BuiltStatement statement = StatementBuilder::update(table, values, where);
        return context.executeIfChanged(statement.sql, statement.params, {table, kind});
      }
    }
    return 0;
  }

  template <typename T>
  static QString tableOf() {
    return QString::fromUtf8(T::tableSpec().name);
  }
};

}  // namespace quorvel::core::db
