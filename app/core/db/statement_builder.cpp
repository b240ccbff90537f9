#include "core/db/statement_builder.h"

namespace quorvel::core::db {

namespace {
QString marks(qsizetype count) {
  QString text;
  text.reserve(count * 3);
  for (qsizetype i = 0; i < count; ++i) text += i ? QStringLiteral(", ?") : QStringLiteral("?");
  return text;
}
}  // namespace

BuiltStatement StatementBuilder::insert(const QString& table, const ColumnValues& values) {
  BuiltStatement statement;
  statement.sql = QStringLiteral("INSERT INTO ") + SqlCondition::quoteIdentifier(table);
  if (values.isEmpty()) {
    statement.sql += QStringLiteral(" DEFAULT VALUES");
    return statement;
  }
  QStringList columns;
  for (const auto& [column, value] : values) {
    columns.append(SqlCondition::quoteIdentifier(column));
    statement.params.append(value);
  }
  statement.sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks(values.size()) + u')';
  return statement;
}

BuiltStatement StatementBuilder::insertOrUpdate(const QString& table, const ColumnValues& values,
                                                const QStringList& primaryKey) {
  BuiltStatement statement = insert(table, values);
  if (values.isEmpty()) return statement;
  QStringList keys;
  for (const QString& key : primaryKey) keys.append(SqlCondition::quoteIdentifier(key));
  QStringList sets;
  for (const auto& [column, value] : values) {
    sets.append(SqlCondition::quoteIdentifier(column) + QStringLiteral(" = ?"));
    statement.params.append(value);
  }
  statement.sql += QStringLiteral(" ON CONFLICT (") + keys.join(QStringLiteral(", ")) +
                   QStringLiteral(") DO UPDATE SET ") + sets.join(QStringLiteral(", "));
  return statement;
}

BuiltStatement StatementBuilder::update(const QString& table, const ColumnValues& values, const SqlCondition& where) {
  BuiltStatement statement;
  QStringList sets;
  for (const auto& [column, value] : values) {
    sets.append(SqlCondition::quoteIdentifier(column) + QStringLiteral(" = ?"));
    statement.params.append(value);
  }
  statement.sql = QStringLiteral("UPDATE ") + SqlCondition::quoteIdentifier(table) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
  if (!where.isEmpty()) {
    statement.sql += QStringLiteral(" WHERE ") + where.sql();
    statement.params += where.params();
  }
  return statement;
}

BuiltStatement StatementBuilder::deleteWhere(const QString& table, const SqlCondition& where) {
  BuiltStatement statement;
  statement.sql = QStringLiteral("DELETE FROM ") + SqlCondition::quoteIdentifier(table);
  if (!where.isEmpty()) {
    statement.sql += QStringLiteral(" WHERE ") + where.sql();
    statement.params = where.params();
  }
  return statement;
}

}  // namespace quorvel::core::db
