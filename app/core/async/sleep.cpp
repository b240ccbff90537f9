#include "core/async/clock.h"
#include "core/async/signal_wait.h"

#include <coroutine>
#include <unordered_map>

namespace quorvel::core {

namespace {

class SleepAwaiter;

// The sleeps under way, by the clock they wait on (UI thread only).
std::unordered_multimap<const Clock*, SleepAwaiter*>& sleepers() {
  // Never destroyed: the process-wide clock may outlive every other static.
  static auto* all = new std::unordered_multimap<const Clock*, SleepAwaiter*>();
  return *all;
}

// Suspends until a single shot of the current clock fires, or until that
// clock is destroyed.
class SleepAwaiter {
 public:
  explicit SleepAwaiter(std::chrono::milliseconds delay) : delay_(delay) {}
  // Moved only before it is awaited (the compiler may move it into the frame).
  SleepAwaiter(SleepAwaiter&&) noexcept = default;
  SleepAwaiter(const SleepAwaiter&) = delete;
  SleepAwaiter& operator=(const SleepAwaiter&) = delete;
  ~SleepAwaiter() { forget(); }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) {
    waiting_ = waiting;
    clock_ = &clock();
    sleepers().emplace(clock_, this);
    timer_ = clock_->singleShot(delay_, [this] { wake(false); });
  }
  void await_resume() const {
    if (clockGone_) throw Cancelled("the clock of this wait was destroyed");
  }

  void wake(bool clockGone) {
    forget();
    clockGone_ = clockGone;
    std::exchange(waiting_, {}).resume();
  }

 private:
  void forget() {
    if (!clock_) return;
    auto [first, last] = sleepers().equal_range(clock_);
    for (auto it = first; it != last; ++it) {
      if (it->second == this) {
        sleepers().erase(it);
        break;
      }
    }
    clock_ = nullptr;
  }

  std::chrono::milliseconds delay_;
  std::coroutine_handle<> waiting_;
  Clock* clock_ = nullptr;
  bool clockGone_ = false;
  TimerHandle timer_;
};

}  // namespace

Clock::~Clock() {
  // Waking a sleeper may start or end other sleeps: take them one at a time.
  for (;;) {
    auto found = sleepers().find(this);
    if (found == sleepers().end()) break;
    found->second->wake(true);
  }
}

QCoro::Task<void> sleep(std::chrono::milliseconds delay) { co_await SleepAwaiter(delay); }

}  // namespace quorvel::core
