#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>

namespace quorvel::core::db {

namespace detail {

// One awaited call: the coroutine waiting for it and whether it was woken.
struct PendingCall {
  virtual ~PendingCall() = default;
  // Gives a call that never reached its job the error of a closed worker.
  virtual void failUnanswered(const std::exception_ptr& closedError) = 0;

  std::coroutine_handle<> awaiting;
  bool resumed = false;  // read and written on the UI thread only
};

}  // namespace detail

// The calls of one worker that are waiting for their answer. When the worker
// ends, every call not woken yet is woken at once (with its answer if it has
// one, else with the worker's closing error), so no awaiting coroutine is left
// suspended, holding its frames, once the event loop that would have woken it
// is gone.
class PendingCalls {
 public:
  explicit PendingCalls(std::function<std::exception_ptr()> closedError) : closedError_(std::move(closedError)) {}

  quint64 add(std::shared_ptr<detail::PendingCall> call) {
    std::lock_guard lock(mutex_);
    const quint64 id = ++nextId_;
    calls_.emplace(id, std::move(call));
    return id;
  }

  void remove(quint64 id) {
    std::lock_guard lock(mutex_);
    calls_.erase(id);
  }

  // Wakes every waiting call in the order they were made. The worker must
  // have stopped: nothing answers them any more.
  // The closing error is made once, for all the calls that never got an
  // answer, and only when there is such a call.
  void resumeAll() {
    std::map<quint64, std::shared_ptr<detail::PendingCall>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(calls_);
    }
    std::exception_ptr closedError;
    for (auto& [id, call] : calls) {
      if (call->resumed) continue;
      call->resumed = true;
      if (!closedError) closedError = closedError_();
      call->failUnanswered(closedError);
      call->awaiting.resume();
    }
  }

 private:
  std::function<std::exception_ptr()> closedError_;
  std::mutex mutex_;
  std::map<quint64, std::shared_ptr<detail::PendingCall>> calls_;
  quint64 nextId_ = 0;
};

// An awaitable that runs a job on a worker object's thread and resumes the
// awaiting coroutine on the application's (UI) thread with the job's result
// or its exception. A call still waiting when its worker ends is woken by
// the worker's PendingCalls.
template <typename R>
class WorkerCall {
  using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

  struct State final : detail::PendingCall {
    std::function<R()> job;
    std::optional<Stored> value;
    std::exception_ptr error;

    void failUnanswered(const std::exception_ptr& closedError) override {
      if (!value && !error) error = closedError;
    }
  };

 public:
  WorkerCall(QObject* worker, std::shared_ptr<PendingCalls> pending, std::function<R()> job)
      : worker_(worker), pending_(std::move(pending)), state_(std::make_shared<State>()) {
    state_->job = std::move(job);
  }
  // A call that fails at once, without reaching the worker.
  explicit WorkerCall(std::exception_ptr error) : worker_(nullptr), state_(std::make_shared<State>()) {
    state_->error = std::move(error);
  }

  bool await_ready() const noexcept { return worker_ == nullptr; }

  void await_suspend(std::coroutine_handle<> awaiting) {
    auto state = state_;
    state->awaiting = awaiting;
    const quint64 id = pending_->add(state);
    std::weak_ptr<PendingCalls> pending = pending_;
    QMetaObject::invokeMethod(
        worker_,
        [state, pending, id]() {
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
          // Without an application the answer waits for the worker's end.
          QCoreApplication* app = QCoreApplication::instance();
          if (!app) return;
          QMetaObject::invokeMethod(
              app,
              [state, pending, id]() {
                if (state->resumed) return;
                state->resumed = true;
                if (auto calls = pending.lock()) calls->remove(id);
                state->awaiting.resume();
              },
              Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
  }

  R await_resume() {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<R>) return std::move(*state_->value);
  }

 private:
  QObject* worker_;
  std::shared_ptr<PendingCalls> pending_;
  std::shared_ptr<State> state_;
};

}  // namespace quorvel::core::db
