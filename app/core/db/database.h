#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/db/connection_closed_error.h"
#include "core/db/database_options.h"
#include "core/db/database_worker.h"
#include "core/db/watch_handle.h"
#include "core/db/worker_call.h"
#include "core/db/write_context.h"

namespace quorvel::core::db {

// One database: its connection lives on a worker thread of its own; reads,
// writes and transactions are awaited from the UI thread, where they resume.
// Writes report the tables they touch and, after the commit, the watched
// queries reading those tables (cascades included) run again on the worker
// and deliver on the UI thread. Nothing is opened until the first statement.
class Database {
 public:
  explicit Database(DatabaseOptions options);
  ~Database();

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs query(connection) on the worker, in one read transaction.
  template <typename F>
  QCoro::Task<std::invoke_result_t<F&, SqliteConnection&>> read(F query) {
    return inTransaction<SqliteConnection>(std::move(query), &DatabaseWorker::runRead);
  }

  // Runs body(context) in one transaction on the worker (a batch is one such
  // write). On failure everything is rolled back and the error rethrown here;
  // on success the watchers of the written tables are notified once.
  template <typename F>
  QCoro::Task<std::invoke_result_t<F&, WriteContext&>> write(F body) {
    return inTransaction<WriteContext>(std::move(body), &DatabaseWorker::runWrite);
  }

  // Registers a query that runs now and again after every committed write to
  // one of tables; each result is delivered to onData on context's thread.
  template <typename T>
  WatchHandle watch(const QStringList& tables, std::function<T(SqliteConnection&)> query, QObject* context,
                    std::function<void(const T&)> onData, std::function<void(std::exception_ptr)> onError = {}) {
    return watchChanges<T>(
        tables,
        [query = std::move(query)](SqliteConnection& connection, const QSet<QString>&) {
          return std::optional<T>(query(connection));
        },
        context, std::move(onData), std::move(onError));
  }

  // As watch(), for a query told which tables the write that woke it touched
  // (on its first run, all of its own): it may answer none, and then nothing
  // is delivered for that write.
  template <typename T>
  using ChangeQuery = std::function<std::optional<T>(SqliteConnection&, const QSet<QString>& touched)>;
  template <typename T>
  WatchHandle watchChanges(const QStringList& tables, ChangeQuery<T> query, QObject* context,
                           std::function<void(const T&)> onData, std::function<void(std::exception_ptr)> onError = {}) {
    auto alive = std::make_shared<std::atomic_bool>(true);
    QPointer<QObject> target(context);
    auto deliverError = [alive, target, onError](std::exception_ptr error) {
      if (!*alive || !target || !onError) return;
      QMetaObject::invokeMethod(
          target.data(),
          [alive, onError, error]() {
            if (*alive) onError(error);
          },
          Qt::QueuedConnection);
    };
    if (closed_) {
      deliverError(std::make_exception_ptr(ConnectionClosedError()));
      return WatchHandle(alive, {});
    }
    DatabaseWorker::Watch watch;
    watch.tables = QSet<QString>(tables.cbegin(), tables.cend());
    watch.run = [alive, target, query = std::move(query), onData](SqliteConnection& connection,
                                                                 const QSet<QString>& touched) {
      if (!*alive) return;
      std::optional<T> result = query(connection, touched);
      if (!result || !*alive || !target) return;
      QMetaObject::invokeMethod(
          target.data(),
          [alive, onData, result = std::move(*result)]() {
            if (*alive) onData(result);
          },
          Qt::QueuedConnection);
    };
    watch.fail = deliverError;
    const quint64 id = ++nextWatchId_;
    QPointer<DatabaseWorker> worker(worker_.get());
    QMetaObject::invokeMethod(
        worker_.get(), [w = worker_.get(), id, watch]() { w->addWatch(id, watch); }, Qt::QueuedConnection);
    return WatchHandle(alive, [worker, id]() {
      if (worker) {
        QMetaObject::invokeMethod(
            worker.data(), [w = worker.data(), id]() { w->removeWatch(id); }, Qt::QueuedConnection);
      }
    });
  }

  // Finishes the statements already issued, then closes the connection. Every
  // later statement fails with ConnectionClosedError.
  QCoro::Task<void> close();
  bool isClosed() const { return closed_; }
  const TableUpdateRules& updateRules() const { return rules_; }
  const QString& path() const { return path_; }

 private:
  // Runs body on the worker inside one transaction of the worker's `run`
  // (runRead or runWrite) and hands its result back here.
  template <typename Context, typename F>
  QCoro::Task<std::invoke_result_t<F&, Context&>> inTransaction(
      F body, void (DatabaseWorker::*run)(const std::function<void(Context&)>&)) {
    using R = std::invoke_result_t<F&, Context&>;
    auto worker = worker_.get();
    std::function<R()> job = [worker, run, body = std::move(body)]() mutable -> R {
      if constexpr (std::is_void_v<R>) {
        (worker->*run)([&](Context& context) { body(context); });
      } else {
        std::optional<R> result;
        (worker->*run)([&](Context& context) { result.emplace(body(context)); });
        return std::move(*result);
      }
    };
    auto pending = call<R>(std::move(job));
    if constexpr (std::is_void_v<R>) {
      co_await pending;
    } else {
      co_return co_await pending;
    }
  }

  template <typename R>
  WorkerCall<R> call(std::function<R()> job) {
    if (closed_) return WorkerCall<R>(std::make_exception_ptr(ConnectionClosedError()));
    return WorkerCall<R>(worker_.get(), pending_, std::move(job));
  }
  void shutDown();

  QString path_;
  TableUpdateRules rules_;
  std::unique_ptr<QThread> thread_;
  std::unique_ptr<DatabaseWorker> worker_;
  std::shared_ptr<PendingCalls> pending_;
  bool closed_ = false;
  quint64 nextWatchId_ = 0;
};

}  // namespace quorvel::core::db
