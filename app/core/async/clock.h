#pragma once

#include "core/async/timer_handle.h"

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>

namespace quorvel::core {

// The one source of time and timers. Every delay of the application (debounces,
// flush intervals, retries, polls, day-long rules) goes through clock(), so
// that tests install a FakeClock and advance it instead of waiting.
//
// Timers belong to the UI thread: schedule and cancel them there; callbacks run
// there. now() may be called from any thread.
class Clock {
 public:
  // Wakes every sleep() still waiting on this clock: it throws Cancelled.
  virtual ~Clock();

  // The current instant (UTC for the system clock).
  virtual QDateTime now() = 0;

  // Runs the callback once after the delay. Dropping the handle cancels it.
  virtual TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) = 0;

  // Runs the callback every interval until the handle is cancelled or dropped.
  virtual TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) = 0;
};

// The process-wide clock: a SystemClock over Qt timers unless a
// ScopedClockOverride is installed.
Clock& clock();

// Installs another clock for the lifetime of this object and restores the
// previous one afterwards. Overrides nest. Install and remove on the UI thread,
// while nothing else reads the clock.
class ScopedClockOverride {
 public:
  explicit ScopedClockOverride(Clock& replacement);
  ~ScopedClockOverride();

  ScopedClockOverride(const ScopedClockOverride&) = delete;
  ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

 private:
  Clock* previous_;
};

// Waits for the delay on clock(): the real event loop in the application, an
// advance() of the FakeClock in tests. Resumes on the UI thread. The timer
// belongs to the waiting coroutine's frame. When the clock is destroyed
// first, the sleep ends at once by throwing Cancelled.
QCoro::Task<void> sleep(std::chrono::milliseconds delay);

}  // namespace quorvel::core
