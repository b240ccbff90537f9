/*
 * Passes a write's SQL to the connection and notes which tables it touched. A report follows its
 * statement, so a statement that throws adds none.
 */
#include "core/db/write_context.h"

namespace quorvel::core::db {

qint64 WriteContext::execute(const QString& sql, const QVariantList& params, const QList<TableUpdate>& writes) {
  const qint64 changes = connection_.execute(sql, params);
  for (const TableUpdate& write : writes) report(write);
  return changes;
}

qint64 WriteContext::executeWrite(const QString& sql, const QVariantList& params, const TableUpdate& write) {
  const qint64 changes = connection_.execute(sql, params);
  report(write);
  return changes;
}

qint64 WriteContext::executeIfChanged(const QString& sql, const QVariantList& params, const TableUpdate& write) {
  const qint64 changes = connection_.execute(sql, params);
  if (changes > 0) report(write);
  return changes;
}

void WriteContext::savepoint(const std::function<void()>& body) {
  // The counter is the nesting depth, which keeps nested names apart: s1 outside, s2 inside it.
  const QString name = QStringLiteral("s%1").arg(++savepoints_);
  const qsizetype reported = updates_.size();
  connection_.executeScript(QStringLiteral("SAVEPOINT ") + name);
  try {
    body();
  } catch (...) {
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow to close
    // it.
    connection_.executeScript(QStringLiteral("ROLLBACK TO ") + name + QStringLiteral("; RELEASE ") + name);
    // Tables already reported before the body stay reported.
    updates_.resize(reported);
    --savepoints_;
    throw;
  }
  connection_.executeScript(QStringLiteral("RELEASE ") + name);
  --savepoints_;
}

}  // namespace quorvel::core::db
