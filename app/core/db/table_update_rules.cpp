/*
 * Follows the rules from each reported write to the writes it implies, using a work list until
 * nothing is left to follow.
 */
#include "core/db/table_update_rules.h"

namespace quorvel::core::db {

QSet<TableUpdate> TableUpdateRules::expand(const QList<TableUpdate>& reported) const {
  QList<TableUpdate> work = reported;
  QSet<TableUpdate> result;
  while (!work.isEmpty()) {
    const TableUpdate update = work.takeLast();
    result.insert(update);
    for (const Rule& rule : rules_) {
      if (rule.sourceTable != update.table) continue;
      if (update.kind != UpdateKind::Unknown && rule.sourceKind != update.kind) continue;
      // Skipping targets already in the result is what ends the loop when rules form a cycle, such
      // as A to B and B to A.
      if (!result.contains(rule.target)) work.append(rule.target);
    }
  }
  return result;
}

QSet<QString> TableUpdateRules::affectedTables(const QList<TableUpdate>& reported) const {
  QSet<QString> tables;
  for (const TableUpdate& update : expand(reported)) tables.insert(update.table);
  return tables;
}

}  // namespace quorvel::core::db
