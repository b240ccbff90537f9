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

  WatchedQuery(std::shared_ptr<Database> database, QStringList tables, Query query)
      : database_(std::move(database)), tables_(std::move(tables)), query_(std::move(query)) {}

  [[nodiscard]] WatchHandle listen(std::function<void(const T&)> onData, std::function<void(std::exception_ptr)> onError = {}) const {
    return database_->watch<T>(tables_, query_, QCoreApplication::instance(), std::move(onData), std::move(onError));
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
  std::shared_ptr<Database> database_;
  QStringList tables_;
  Query query_;
};

}  // namespace quorvel::core::db
