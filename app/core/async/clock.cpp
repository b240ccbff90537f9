/*
 * Picks the clock in force: an installed override if there is one, otherwise a system clock
 * created on first use.
 */
#include "core/async/clock.h"

#include "core/async/system_clock.h"

#include <atomic>

namespace quorvel::core {

namespace {

Clock& systemClock() {
  static SystemClock instance;
  return instance;
}

std::atomic<Clock*>& installed() {
  static std::atomic<Clock*> current{nullptr};
  return current;
}

}  // namespace

Clock& clock() {
  if (Clock* current = installed().load(std::memory_order_acquire)) return *current;
  return systemClock();
}

// exchange() returns the override being replaced, so nested overrides must end in reverse order to
// restore the right one.
ScopedClockOverride::ScopedClockOverride(Clock& replacement)
    : previous_(installed().exchange(&replacement, std::memory_order_acq_rel)) {}

ScopedClockOverride::~ScopedClockOverride() {
  installed().store(previous_, std::memory_order_release);
}

}  // namespace quorvel::core
