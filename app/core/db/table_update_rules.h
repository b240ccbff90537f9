#pragma once

#include <QList>
#include <QSet>

#include "core/db/table_update.h"

namespace quorvel::core::db {

// How a write to one table implies writes to others (the cascades of foreign
// keys), so that watched queries see what SQLite did on its own.
class TableUpdateRules {
 public:
  struct Rule {
    QString sourceTable;
    UpdateKind sourceKind;
    TableUpdate target;

    bool operator==(const Rule&) const = default;
  };

  TableUpdateRules() = default;
  explicit TableUpdateRules(QList<Rule> rules) : rules_(std::move(rules)) {}

  const QList<Rule>& rules() const { return rules_; }

  // The reported updates extended by every rule they trigger, transitively.
  // An Unknown update matches every rule of its table.
  QSet<TableUpdate> expand(const QList<TableUpdate>& reported) const;
  // The names of the tables in expand(reported).
  QSet<QString> affectedTables(const QList<TableUpdate>& reported) const;

 private:
  QList<Rule> rules_;
};

}  // namespace quorvel::core::db
