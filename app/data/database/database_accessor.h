#pragma once

#include <QCoroTask>
#include <optional>

#include "core/db/database.h"
#include "core/db/sql_condition.h"
#include "core/db/table_statements.h"
#include "core/db/watched_query.h"

namespace quorvel {

class AppDatabase;

// What every data-access object shares: the statement forms over the tables
// of its attached database. Watches register with that database, so a write
// made through any data-access object wakes the watchers of all of them.
//
// Coroutines taking arguments by value are started in a statement of their
// own and then awaited: g++ 12 destroys such arguments twice when the call
// sits inside the co_await expression.
class DatabaseAccessor {
 public:
  explicit DatabaseAccessor(AppDatabase& database);
  virtual ~DatabaseAccessor() = default;

  DatabaseAccessor(const DatabaseAccessor&) = delete;
  DatabaseAccessor& operator=(const DatabaseAccessor&) = delete;

  AppDatabase& attachedDatabase() const { return database_; }

  // Get: the rows of a table matching a condition, in the given order.
  template <typename Row>
  QCoro::Task<QList<Row>> get(core::db::SqlCondition where = {}, QList<core::db::OrderingTerm> orderBy = {},
                              int limit = -1) {
    auto task = engine().read(
        [where = std::move(where), orderBy = std::move(orderBy), limit](core::db::SqliteConnection& connection) {
          return core::db::TableStatements::select<Row>(connection, where, orderBy, limit);
        });
    co_return co_await std::move(task);
  }

  // Get one: the first matching row, or none.
  template <typename Row>
  QCoro::Task<std::optional<Row>> getSingle(core::db::SqlCondition where = {},
                                            QList<core::db::OrderingTerm> orderBy = {}) {
    auto task =
        engine().read([where = std::move(where), orderBy = std::move(orderBy)](core::db::SqliteConnection& connection) {
          return core::db::TableStatements::selectOne<Row>(connection, where, orderBy);
        });
    co_return co_await std::move(task);
  }

  // Watch: the rows of one table, again after every write to it.
  template <typename Row>
  core::Stream<QList<Row>> watch(core::db::SqlCondition where = {},
                                           QList<core::db::OrderingTerm> orderBy = {}, int limit = -1) const {
    return watchQuery<QList<Row>>(
        {QString::fromUtf8(Row::tableSpec().name)},
        [where = std::move(where), orderBy = std::move(orderBy), limit](core::db::SqliteConnection& connection) {
          return core::db::TableStatements::select<Row>(connection, where, orderBy, limit);
        });
  }

  // Watch one: the single matching row, or none while no row matches.
  template <typename Row>
  core::Stream<std::optional<Row>> watchSingle(core::db::SqlCondition where = {},
                                                         QList<core::db::OrderingTerm> orderBy = {}) const {
    return watchQuery<std::optional<Row>>(
        {QString::fromUtf8(Row::tableSpec().name)},
        [where = std::move(where), orderBy = std::move(orderBy)](core::db::SqliteConnection& connection) {
          return core::db::TableStatements::selectOne<Row>(connection, where, orderBy);
        });
  }

  // Watch of any query (joins): it names the tables it reads.
  template <typename T>
  core::Stream<T> watchQuery(QStringList readsTables,
                                       std::function<T(core::db::SqliteConnection&)> query) const {
    return core::db::WatchedQuery<T>(sharedEngine(), std::move(readsTables), std::move(query)).stream();
  }

  // Insert of a partial row (absent columns take their defaults); returns the rowid.
  template <typename Companion>
  QCoro::Task<qint64> insert(Companion companion) {
    auto task = engine().write([companion = std::move(companion)](core::db::WriteContext& context) {
      return core::db::TableStatements::insertReturningId(context, companion);
    });
    co_return co_await std::move(task);
  }

  // Insert-or-update of a partial row on the table's primary key.
  template <typename Companion>
  QCoro::Task<void> insertOrUpdate(Companion companion) {
    auto task = engine().write([companion = std::move(companion)](core::db::WriteContext& context) {
      core::db::TableStatements::insertOrUpdate(context, companion);
    });
    co_await std::move(task);
  }

  // Batch: many insert-or-updates in one transaction, watchers notified once.
  template <typename Companion>
  QCoro::Task<void> insertOrUpdateAll(QList<Companion> companions) {
    auto task = engine().write([companions = std::move(companions)](core::db::WriteContext& context) {
      core::db::TableStatements::insertOrUpdateAll(context, companions);
    });
    co_await std::move(task);
  }

  // Update of the matching rows with the present columns; returns the rows changed.
  template <typename Companion>
  QCoro::Task<qint64> update(Companion companion, core::db::SqlCondition where) {
    auto task =
        engine().write([companion = std::move(companion), where = std::move(where)](core::db::WriteContext& context) {
          return core::db::TableStatements::update(context, companion, where);
        });
    co_return co_await std::move(task);
  }

  template <typename Row>
  QCoro::Task<qint64> deleteWhere(core::db::SqlCondition where) {
    auto task = engine().write([where = std::move(where)](core::db::WriteContext& context) {
      return core::db::TableStatements::deleteWhere(context, Row::tableSpec(), where);
    });
    co_return co_await std::move(task);
  }

  // A custom statement declared as writing the given tables.
  QCoro::Task<qint64> customUpdate(QString sql, QVariantList params, QList<core::db::TableUpdate> writes);

  // Transaction: body runs atomically on the worker; watchers are notified
  // after the commit.
  template <typename F>
  auto transaction(F body) {
    return engine().write(std::move(body));
  }

 protected:
  core::db::Database& engine() const;
  std::shared_ptr<core::db::Database> sharedEngine() const;

 private:
  AppDatabase& database_;
};

}  // namespace quorvel
