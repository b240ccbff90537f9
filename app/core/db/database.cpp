#include "core/db/database.h"

#include <QCoreApplication>

namespace quorvel::core::db {

Database::Database(DatabaseOptions options)
    : path_(options.path),
      rules_(options.updateRules),
      thread_(std::make_unique<QThread>()),
      pending_(std::make_shared<PendingCalls>([] { return std::make_exception_ptr(ConnectionClosedError()); })) {
  worker_ = std::make_unique<DatabaseWorker>(std::move(options));
  thread_->setObjectName(QStringLiteral("database"));
  worker_->moveToThread(thread_.get());
  thread_->start();
  // A database still held when the application goes away (by work that never
  // finished) must not keep its thread running into the process's exit, where
  // the schema it may still be writing is already gone.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QObject::connect(app, &QObject::destroyed, thread_.get(), [this] { shutDown(); }, Qt::DirectConnection);
  }
}

Database::~Database() { shutDown(); }

QCoro::Task<void> Database::close() {
  if (closed_) co_return;
  auto job = call<void>([worker = worker_.get()]() { worker->close(); });
  closed_ = true;
  co_await job;
  shutDown();
}

void Database::shutDown() {
  if (!thread_) return;
  if (thread_->isRunning()) {
    // Closing twice is harmless; the worker's own flag is only read on its thread.
    QMetaObject::invokeMethod(
        worker_.get(), [w = worker_.get()]() { w->close(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
  }
  closed_ = true;
  // Every statement issued has been answered or never will be: wake whoever
  // still waits, rather than leave them suspended once no event loop is left
  // to deliver the answers (the application quitting, or a test ending).
  pending_->resumeAll();
}

}  // namespace quorvel::core::db
