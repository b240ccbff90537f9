#include "core/async/clock.h"

#include <coroutine>

namespace quorvel::core {

namespace {

// Suspends until a single shot of the current clock fires.
class SleepAwaiter {
 public:
  explicit SleepAwaiter(std::chrono::milliseconds delay) : delay_(delay) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) {
    timer_ = clock().singleShot(delay_, [waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  std::chrono::milliseconds delay_;
  TimerHandle timer_;
};

}  // namespace

QCoro::Task<void> sleep(std::chrono::milliseconds delay) { co_await SleepAwaiter(delay); }

}  // namespace quorvel::core
