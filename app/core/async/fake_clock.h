#pragma once

#include "core/async/clock.h"

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel::core {

// A clock for tests: time stands still until advance() moves it. Install it
// with ScopedClockOverride.
//
// advance() fires every timer that falls due within the step, earliest first
// (timers due at the same instant in the order they were scheduled), with
// now() equal to each timer's due time while its callback runs. Timers
// scheduled by those callbacks fire within the same step when they fall due
// in it; periodic timers fire once per elapsed interval. An exception thrown
// by a callback leaves advance() at once (the clock stays at that timer's due
// time) so that tests see it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
  ~FakeClock() override;

  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  QDateTime now() override;
  TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
  TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) override;

  // Moves time forward, firing what falls due. Not re-entrant: calling it from a
  // timer callback throws std::logic_error.
  void advance(std::chrono::milliseconds step);

  // Sets the wall time without firing anything (a changed device clock);
  // pending timers keep their remaining delays.
  void setNow(const QDateTime& wallTime);

  // Timers scheduled and neither fired (single shots), cancelled nor dropped.
  int pendingTimers() const;

  // How far the earliest pending timer is from now (zero when it is due);
  // none without pending timers. Tests step to it instead of guessing.
  std::optional<std::chrono::milliseconds> nextTimerDueIn() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quorvel::core
