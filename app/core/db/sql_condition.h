#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace quorvel::core::db {

// A WHERE condition built from equality on a column, equality between two
// columns, IN over a list and AND. Values are always bound parameters; a
// list becomes one parameter per element.
class SqlCondition {
 public:
  SqlCondition() = default;

  static SqlCondition equals(const QString& column, const QVariant& value);
  static SqlCondition columnsEqual(const QString& left, const QString& right);
  static SqlCondition in(const QString& column, const QVariantList& values);
  static SqlCondition in(const QString& column, const QStringList& values);
  static SqlCondition isNull(const QString& column);

  SqlCondition operator&&(const SqlCondition& other) const;

  bool isEmpty() const { return sql_.isEmpty(); }
  const QString& sql() const { return sql_; }
  const QVariantList& params() const { return params_; }

  // "name" or "table"."name".
  static QString quoteIdentifier(const QString& column);

 private:
  SqlCondition(QString sql, QVariantList params) : sql_(std::move(sql)), params_(std::move(params)) {}

  QString sql_;
  QVariantList params_;
};

// One term of an ORDER BY; no NULLS clause, so NULL sorts first ascending and
// last descending.
struct OrderingTerm {
  QString column;
  bool descending = false;

  static QString clause(const QList<OrderingTerm>& terms);
};

}  // namespace quorvel::core::db
