#pragma once

#include "core/reactive/stream.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>

namespace quorvel::core {

// Thrown by first() when the stream ends without a value.
class StreamEndedError : public std::runtime_error {
 public:
  StreamEndedError() : std::runtime_error("The stream ended without a value") {}
};

namespace detail {

// Listens until the first event, then cancels and resumes the awaiting
// coroutine (inside the emitter's add(), on the UI thread).
template <class T>
class FirstAwaiter {
 public:
  explicit FirstAwaiter(Stream<T> stream) : stream_(std::move(stream)) {}

  bool await_ready() const noexcept { return false; }

  bool await_suspend(std::coroutine_handle<> waiting) {
    subscription_ = stream_.listen([this](const T& value) { settle(value, nullptr); },
                                   [this](std::exception_ptr error) { settle(std::nullopt, std::move(error)); },
                                   [this] { settle(std::nullopt, std::make_exception_ptr(StreamEndedError())); });
    if (settled_) {
      // Settled while listening (a stream that emits at once): no suspension.
      subscription_.cancel();
      return false;
    }
    waiting_ = waiting;
    return true;
  }

  T await_resume() {
    if (error_) std::rethrow_exception(error_);
    return std::move(*value_);
  }

 private:
  void settle(std::optional<T> value, std::exception_ptr error) {
    if (settled_) return;
    settled_ = true;
    value_ = std::move(value);
    error_ = std::move(error);
    if (!waiting_) return;  // still inside await_suspend
    subscription_.cancel();
    std::exchange(waiting_, nullptr).resume();
  }

  Stream<T> stream_;
  Subscription subscription_;
  std::coroutine_handle<> waiting_;
  std::optional<T> value_;
  std::exception_ptr error_;
  bool settled_ = false;
};

}  // namespace detail

// The first value the stream emits from now on. Throws the first error event,
// or StreamEndedError when the stream ends first.
template <class T>
QCoro::Task<T> first(Stream<T> stream) {
  co_return co_await detail::FirstAwaiter<T>(std::move(stream));
}

}  // namespace quorvel::core
