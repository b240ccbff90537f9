#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace quorvel::core::db {

// An awaitable that runs a job on a worker object's thread and resumes the
// awaiting coroutine on the application's (UI) thread with the job's result
// or its exception.
template <typename R>
class WorkerCall {
  using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

  struct State {
    std::function<R()> job;
    std::optional<Stored> value;
    std::exception_ptr error;
  };

 public:
  WorkerCall(QObject* worker, std::function<R()> job) : worker_(worker), state_(std::make_shared<State>()) {
    state_->job = std::move(job);
  }
  // A call that fails at once, without reaching the worker.
  explicit WorkerCall(std::exception_ptr error) : worker_(nullptr), state_(std::make_shared<State>()) {
    state_->error = std::move(error);
  }

  bool await_ready() const noexcept { return worker_ == nullptr; }

  void await_suspend(std::coroutine_handle<> awaiting) {
    auto state = state_;
    QMetaObject::invokeMethod(
        worker_,
        [state, awaiting]() {
          try {
            if constexpr (std::is_void_v<R>) {
              state->job();
              state->value.emplace();
            } else {
              state->value.emplace(state->job());
            }
          } catch (...) {
            state->error = std::current_exception();
          }
          state->job = nullptr;
          QMetaObject::invokeMethod(
              QCoreApplication::instance(), [awaiting]() { awaiting.resume(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
  }

  R await_resume() {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<R>) return std::move(*state_->value);
  }

 private:
  QObject* worker_;
  std::shared_ptr<State> state_;
};

}  // namespace quorvel::core::db
