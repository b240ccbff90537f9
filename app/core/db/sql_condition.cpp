/*
 * Builds SQL conditions as text plus bound values, with the ? marks in the same order as the
 * parameter list. Column names are quoted into the text, while values go only into the parameters.
 * Statement builders append both halves together, so the two must stay in step.
 */
#include "core/db/sql_condition.h"

namespace quorvel::core::db {

// Each part between dots is quoted on its own, so posts.id becomes "posts"."id"; a dot always
// separates.
QString SqlCondition::quoteIdentifier(const QString& column) {
  const QStringList parts = column.split(u'.');
  QStringList quoted;
  for (const QString& part : parts) {
    QString escaped = part;
    escaped.replace(u'"', QStringLiteral("\"\""));
    quoted.append(u'"' + escaped + u'"');
  }
  return quoted.join(u'.');
}

SqlCondition SqlCondition::equals(const QString& column, const QVariant& value) {
  return SqlCondition(quoteIdentifier(column) + QStringLiteral(" = ?"), {value});
}

SqlCondition SqlCondition::columnsEqual(const QString& left, const QString& right) {
  return SqlCondition(quoteIdentifier(left) + QStringLiteral(" = ") + quoteIdentifier(right), {});
}

SqlCondition SqlCondition::in(const QString& column, const QVariantList& values) {
  // The constant 0 is false for every row. It is not an empty condition, so a DELETE built from it
  // removes nothing instead of everything.
  if (values.isEmpty()) return SqlCondition(QStringLiteral("0"), {});
  QStringList marks;
  marks.reserve(values.size());
  for (qsizetype i = 0; i < values.size(); ++i) marks.append(QStringLiteral("?"));
  return SqlCondition(quoteIdentifier(column) + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')',
                      values);
}

SqlCondition SqlCondition::in(const QString& column, const QStringList& values) {
  QVariantList list;
  list.reserve(values.size());
  for (const QString& value : values) list.append(value);
  return in(column, list);
}

SqlCondition SqlCondition::isNull(const QString& column) {
  return SqlCondition(quoteIdentifier(column) + QStringLiteral(" IS NULL"), {});
}

SqlCondition SqlCondition::operator&&(const SqlCondition& other) const {
  if (isEmpty()) return other;
  if (other.isEmpty()) return *this;
  // The parentheses keep each side whole, and left parameters come before right ones, as their
  // marks do.
  return SqlCondition(u'(' + sql_ + QStringLiteral(") AND (") + other.sql_ + u')', params_ + other.params_);
}

QString OrderingTerm::clause(const QList<OrderingTerm>& terms) {
  QStringList parts;
  for (const OrderingTerm& term : terms) {
    parts.append(SqlCondition::quoteIdentifier(term.column) +
                 (term.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
  }
  return parts.join(QStringLiteral(", "));
}

}  // namespace quorvel::core::db
