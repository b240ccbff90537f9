/*
 * Checks that a coroutine awaiting sleep() resumes inside the fake clock's advance(), at its exact
 * due time. The override must be in place before the coroutine starts.
 */
#include "core/async/fake_clock.h"

#include <gtest/gtest.h>

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;

QCoro::Task<void> sleepThenMark(std::chrono::milliseconds delay, bool* woke, QDateTime* at, Clock* clock) {
  co_await sleep(delay);
  *woke = true;
  *at = clock->now();
}

TEST(SleepTest, ResumesWhenTheFakeClockPassesTheDelay) {
  FakeClock clock;
  ScopedClockOverride scope(clock);
  bool woke = false;
  QDateTime at;
  auto task = sleepThenMark(250ms, &woke, &at, &clock);

  clock.advance(249ms);
  EXPECT_FALSE(woke);
  EXPECT_EQ(clock.pendingTimers(), 1);
  clock.advance(10ms);
  EXPECT_TRUE(woke);
  // The step ends at 259 ms but the coroutine resumed at 250, so the time it stored lies 9 ms
  // back.
  EXPECT_EQ(at, clock.now().addMSecs(-9));
  EXPECT_TRUE(task.isReady());
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(SleepTest, ConsecutiveSleepsAddUp) {
  FakeClock clock;
  ScopedClockOverride scope(clock);
  int steps = 0;
  // The counter is a parameter, not a capture, because the lambda object dies with this statement
  // while the coroutine frame lives on.
  auto task = [](int* steps) -> QCoro::Task<void> {
    co_await sleep(100ms);
    ++*steps;
    co_await sleep(100ms);
    ++*steps;
  }(&steps);
  clock.advance(150ms);
  EXPECT_EQ(steps, 1);
  clock.advance(50ms);
  EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace quorvel::core
