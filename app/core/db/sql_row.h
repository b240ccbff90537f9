/*
 * Holds one result row as values by position, with the column names behind a shared pointer so
 * that the rows of one query need not repeat them.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace quorvel::core::db {

// One result row: values by result-column name. A missing name reads as NULL.
class SqlRow {
 public:
  struct Columns {
    QStringList names;
    // When a query returns a name twice, select keeps the first position here, while names lists
    // both.
    QHash<QString, int> index;
  };

  SqlRow() = default;
  SqlRow(std::shared_ptr<const Columns> columns, QVariantList values)
      : columns_(std::move(columns)), values_(std::move(values)) {}

  QVariant value(const QString& name) const {
    if (!columns_) return {};
    const auto it = columns_->index.constFind(name);
    return it == columns_->index.cend() ? QVariant() : values_.at(*it);
  }
  // Unlike value(), this needs a position from 0 to size() - 1; a default row has none.
  const QVariant& at(int i) const { return values_.at(i); }
  int size() const { return static_cast<int>(values_.size()); }
  QStringList columnNames() const { return columns_ ? columns_->names : QStringList(); }
  bool contains(const QString& name) const { return columns_ && columns_->index.contains(name); }

 private:
  std::shared_ptr<const Columns> columns_;
  QVariantList values_;
};

}  // namespace quorvel::core::db
