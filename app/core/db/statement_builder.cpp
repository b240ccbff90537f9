/*
 * Turns tables, column values and conditions into INSERT, upsert, UPDATE and DELETE text with
 * parameters in the order of the marks. A second set of methods takes a table layout and a column
 * mask and returns text only. That text comes from the same builders, fed with null placeholders,
 * and is kept in a cache per thread. Callers of those methods bind the values themselves, in
 * ascending order of mask bit, with rowid last.
 */
#include "core/db/statement_builder.h"

#include <unordered_map>

namespace quorvel::core::db {

namespace {
QString marks(qsizetype count) {
  QString text;
  // The first mark takes one character and each later one three, so 3 marks need 7 of the 9
  // reserved.
  text.reserve(count * 3);
  for (qsizetype i = 0; i < count; ++i) text += i ? QStringLiteral(", ?") : QStringLiteral("?");
  return text;
}
}  // namespace

BuiltStatement StatementBuilder::insert(const QString& table, const ColumnValues& values) {
  BuiltStatement statement;
  statement.sql = QStringLiteral("INSERT INTO ") + SqlCondition::quoteIdentifier(table);
  // SQLite accepts no empty column list, so a row without values needs this form.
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

namespace {
QString upsertClause(const QStringList& columns, const QStringList& primaryKey) {
  QStringList keys;
  for (const QString& key : primaryKey) keys.append(SqlCondition::quoteIdentifier(key));
  QStringList sets;
  for (const QString& column : columns) {
    // Key columns already match the existing row, so there is nothing to set. The names must be
    // spelled exactly alike, case included.
    if (primaryKey.contains(column)) continue;
    const QString quoted = SqlCondition::quoteIdentifier(column);
    // excluded is the row that could not be inserted, so the update reuses its values and needs no
    // further parameters. Columns id and name with key id give DO UPDATE SET "name" =
    // excluded."name".
    sets.append(quoted + QStringLiteral(" = excluded.") + quoted);
  }
  QString clause = QStringLiteral(" ON CONFLICT (") + keys.join(QStringLiteral(", ")) + QStringLiteral(") ");
  clause += sets.isEmpty() ? QStringLiteral("DO NOTHING") : QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", "));
  return clause;
}

QStringList namesOf(const ColumnValues& values) {
  QStringList names;
  names.reserve(values.size());
  for (const auto& entry : values) names.append(entry.first);
  return names;
}

// The column names a mask selects, rowid last.
QStringList maskedColumns(const TableLayout& table, quint64 mask) {
  QStringList names;
  // Bits 0 to 62 stand for the columns at those positions and bit 63 for rowid, so the loop stops
  // before it. Mask 5 selects columns 0 and 2.
  for (std::size_t i = 0; i < table.columns.size() && i < 63; ++i) {
    if (mask & (quint64(1) << i)) names.append(QString::fromUtf8(table.columns[i].name));
  }
  if (mask & (quint64(1) << 63)) names.append(QStringLiteral("rowid"));
  return names;
}

// A placeholder row of the masked columns: the builders above only read names.
ColumnValues maskedValues(const TableLayout& table, quint64 mask) {
  ColumnValues values;
  for (const QString& name : maskedColumns(table, mask)) values.append({name, QVariant()});
  return values;
}

enum class Form { Insert, InsertOrUpdate, Update };

const QString& cached(Form form, const TableLayout& table, quint64 mask) {
  struct Key {
    Form form;
    // Layouts are told apart by address, not content, so a layout must stay in place and unchanged
    // while a thread may still ask for its statements.
    const TableLayout* table;
    quint64 mask;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      return qHashMulti(0, int(key.form), quintptr(key.table), key.mask);
    }
  };
  // One cache per thread: each database worker builds and keeps its own.
  thread_local std::unordered_map<Key, QString, KeyHash> statements;
  const Key key{form, &table, mask};
  const auto found = statements.find(key);
  if (found != statements.end()) return found->second;
  const QString table_name = QString::fromUtf8(table.name);
  QString sql;
  switch (form) {
    case Form::Insert:
      sql = StatementBuilder::insert(table_name, maskedValues(table, mask)).sql;
      break;
    case Form::InsertOrUpdate:
      sql = StatementBuilder::insertOrUpdate(table_name, maskedValues(table, mask), table.primaryKeyNames()).sql;
      break;
    case Form::Update:
      // The empty condition leaves out WHERE, so the cached text ends after the SET list.
      sql = StatementBuilder::update(table_name, maskedValues(table, mask), {}).sql;
      break;
  }
  // Entries are never erased, and a rehash does not move the elements of an unordered_map, so the
  // returned reference stays valid until the thread ends.
  return statements.emplace(key, std::move(sql)).first->second;
}
}  // namespace

BuiltStatement StatementBuilder::insertOrUpdate(const QString& table, const ColumnValues& values,
                                                const QStringList& primaryKey) {
  BuiltStatement statement = insert(table, values);
  // DEFAULT VALUES cannot be followed by an ON CONFLICT clause, so the plain insert is returned.
  if (values.isEmpty()) return statement;
  statement.sql += upsertClause(namesOf(values), primaryKey);
  return statement;
}

const QString& StatementBuilder::insertSql(const TableLayout& table, quint64 mask) {
  return cached(Form::Insert, table, mask);
}

const QString& StatementBuilder::insertOrUpdateSql(const TableLayout& table, quint64 mask) {
  return cached(Form::InsertOrUpdate, table, mask);
}

// The text has no WHERE and would change every row if run as it is; the caller appends the
// condition and binds its values after those of the mask.
const QString& StatementBuilder::updateSql(const TableLayout& table, quint64 mask) {
  return cached(Form::Update, table, mask);
}

// At least one value is needed, since SET cannot stand without an assignment.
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
    // The WHERE marks follow the SET marks, so these parameters go last: two columns and one
    // equality bind as 1, 2 and then 3.
    statement.params += where.params();
  }
  return statement;
}

BuiltStatement StatementBuilder::deleteWhere(const QString& table, const SqlCondition& where) {
  BuiltStatement statement;
  statement.sql = QStringLiteral("DELETE FROM ") + SqlCondition::quoteIdentifier(table);
  // An empty condition means no WHERE at all, which deletes every row of the table.
  if (!where.isEmpty()) {
    statement.sql += QStringLiteral(" WHERE ") + where.sql();
    statement.params = where.params();
  }
  return statement;
}

}  // namespace quorvel::core::db
