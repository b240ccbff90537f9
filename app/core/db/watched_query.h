#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/db/database.h"
#include "core/reactive/stream.h"
#include "core/reactive/subscription.h"

namespace quorvel::core::db {

// A query that is run again whenever a committed write touches one of the
// tables it reads. Each listener starts its own registration: the current
// result first, then every re-run, delivered on the UI thread.
template <typename T>
class WatchedQuery {
 public:
  using Query = std::function<T(SqliteConnection&)>;
  using ChangeQuery = Database::ChangeQuery<T>;

  WatchedQuery(std::shared_ptr<Database> database, QStringList tables, Query query)
      : database_(std::move(database)),
        tables_(std::move(tables)),
        makeQuery_([query = std::move(query)]() -> ChangeQuery {
          return [query](SqliteConnection& connection, const QSet<QString>&) {
            return std::optional<T>(query(connection));
          };
        }) {}

  // A query told which of its tables each write touched, that may answer
  // none for a write (nothing is delivered then). Each registration gets a
  // query of its own from makeQuery, so that what it remembers between runs
  // (on the worker) is its own.
  static WatchedQuery ofChanges(std::shared_ptr<Database> database, QStringList tables,
                                std::function<ChangeQuery()> makeQuery) {
    return WatchedQuery(FromMaker{}, std::move(database), std::move(tables), std::move(makeQuery));
  }

  [[nodiscard]] WatchHandle listen(std::function<void(const T&)> onData, std::function<void(std::exception_ptr)> onError = {}) const {
    return database_->watchChanges<T>(tables_, makeQuery_(), QCoreApplication::instance(), std::move(onData),
                                      std::move(onError));
  }

  // The query as a stream: the source starts with the first listener and
  // stops with the last one.
  core::Stream<T> stream() const {
    return core::Stream<T>::fromSource([query = *this](core::Sink<T> sink) {
      auto handle = std::make_shared<WatchHandle>(
          query.listen([sink](const T& value) { sink.add(value); },
                       [sink](std::exception_ptr error) { sink.addError(std::move(error)); }));
      return core::Subscription([handle] { handle->cancel(); });
    });
  }

  const QStringList& tables() const { return tables_; }

 private:
  struct FromMaker {};
  WatchedQuery(FromMaker, std::shared_ptr<Database> database, QStringList tables,
               std::function<ChangeQuery()> makeQuery)
      : database_(std::move(database)), tables_(std::move(tables)), makeQuery_(std::move(makeQuery)) {}

  std::shared_ptr<Database> database_;
  QStringList tables_;
  std::function<ChangeQuery()> makeQuery_;
};

}  // namespace quorvel::core::db
