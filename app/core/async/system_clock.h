#pragma once

#include "core/async/clock.h"

#include <memory>

namespace quorvel::core {

namespace detail {
class SystemTimerHost;
}

// The real clock: wall time from the system, timers from the Qt event loop of
// the UI thread. An exception escaping a timer callback is logged as one line
// and does not reach the event loop.
class SystemClock : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;

  SystemClock(const SystemClock&) = delete;
  SystemClock& operator=(const SystemClock&) = delete;

  QDateTime now() override;
  TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
  TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) override;

 private:
  std::unique_ptr<detail::SystemTimerHost> host_;
};

}  // namespace quorvel::core
