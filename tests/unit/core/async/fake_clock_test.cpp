/*
 * Drives a hand-moved clock through its timer rules: due order, chained and periodic timers,
 * cancellation, handle ownership, exceptions and overrides. Fixture tests start from a fresh clock
 * at a fixed UTC instant and share a list that callbacks append to, so one comparison checks both
 * order and firing time. Timers run synchronously inside advance(), and nothing waits in real
 * time. The handles are kept in locals because dropping one cancels its timer.
 */
#include "core/async/fake_clock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;

const QDateTime kStart(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);

class FakeClockTest : public ::testing::Test {
 protected:
  FakeClock clock{kStart};
  QStringList fired;

  // The suffix is the clock's time at the moment of firing, in milliseconds since kStart, so a
  // timer due at 100 ms records 100 even when one advance(300ms) runs it. The callback captures
  // the fixture and must not outlive it.
  std::function<void()> record(const QString& name) {
    return [this, name] { fired << QStringLiteral("%1@%2").arg(name).arg(kStart.msecsTo(clock.now())); };
  }
};

TEST_F(FakeClockTest, TimeStandsStillUntilAdvanced) {
  EXPECT_EQ(clock.now(), kStart);
  clock.advance(1500ms);
  EXPECT_EQ(clock.now(), kStart.addMSecs(1500));
}

TEST_F(FakeClockTest, FiresDueTimersInDueOrderWithTheirDueTime) {
  auto late = clock.singleShot(300ms, record("late"));
  auto early = clock.singleShot(100ms, record("early"));
  auto tieFirst = clock.singleShot(200ms, record("tieA"));
  auto tieSecond = clock.singleShot(200ms, record("tieB"));
  // One millisecond past the target shows that the bound is inclusive: 300 fires, 301 stays
  // pending.
  auto beyond = clock.singleShot(301ms, record("beyond"));

  clock.advance(300ms);

  EXPECT_EQ(fired, (QStringList{"early@100", "tieA@200", "tieB@200", "late@300"}));
  EXPECT_EQ(clock.now(), kStart.addMSecs(300));
  EXPECT_EQ(clock.pendingTimers(), 1);
  EXPECT_TRUE(beyond.isActive());
  EXPECT_FALSE(late.isActive());
}

TEST_F(FakeClockTest, TimersScheduledByCallbacksFireWithinTheSameStepWhenDue) {
  TimerHandle chained;
  TimerHandle tooLate;
  // Delays set in a callback count from that callback's own time, 100 ms here. So chained is due
  // at 150, inside the 200 ms step, while tooLate is due at 600. Their handles live outside the
  // lambda so that its return does not cancel them.
  auto first = clock.singleShot(100ms, [&] {
    record("first")();
    chained = clock.singleShot(50ms, record("chained"));
    tooLate = clock.singleShot(500ms, record("tooLate"));
  });
  auto other = clock.singleShot(120ms, record("other"));

  clock.advance(200ms);

  EXPECT_EQ(fired, (QStringList{"first@100", "other@120", "chained@150"}));
  EXPECT_TRUE(tooLate.isActive());
}

TEST_F(FakeClockTest, PeriodicTimerFiresOncePerElapsedIntervalUntilCancelled) {
  auto tick = clock.periodic(100ms, record("tick"));
  auto once = clock.singleShot(250ms, record("once"));
  // Scheduled before the tick's second round was, so it fires first.
  auto tie = clock.singleShot(200ms, record("tie"));

  // 350 ms holds three whole intervals, so the tick runs at 100, 200 and 300 and stays armed for
  // 400.
  clock.advance(350ms);
  EXPECT_EQ(fired, (QStringList{"tick@100", "tie@200", "tick@200", "once@250", "tick@300"}));
  EXPECT_TRUE(tick.isActive());

  tick.cancel();
  fired.clear();
  clock.advance(1000ms);
  EXPECT_TRUE(fired.isEmpty());
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(FakeClockTest, NextTimerDueInFollowsTheEarliestPendingTimer) {
  EXPECT_EQ(clock.nextTimerDueIn(), std::nullopt);
  auto late = clock.singleShot(5000ms, record("late"));
  auto tick = clock.periodic(2000ms, record("tick"));
  EXPECT_EQ(clock.nextTimerDueIn(), std::optional(2000ms));

  clock.advance(1500ms);
  EXPECT_EQ(clock.nextTimerDueIn(), std::optional(500ms));
  // Stepping exactly to it fires it; the periodic timer's next round follows.
  clock.advance(*clock.nextTimerDueIn());
  EXPECT_EQ(fired, QStringList{"tick@2000"});
  EXPECT_EQ(clock.nextTimerDueIn(), std::optional(2000ms));

  tick.cancel();
  // At 2000 ms the timer due at 5000 is the earliest one left, 3000 ms away.
  EXPECT_EQ(clock.nextTimerDueIn(), std::optional(3000ms));
  auto now = clock.singleShot(0ms, record("now"));
  EXPECT_EQ(clock.nextTimerDueIn(), std::optional(0ms));
  // A timer with zero delay still waits for an advance, but a step of zero is enough to run it.
  clock.advance(0ms);
  late.cancel();
  EXPECT_EQ(clock.nextTimerDueIn(), std::nullopt);
}

TEST_F(FakeClockTest, PeriodicTimerCanCancelItselfFromItsCallback) {
  int ticks = 0;
  // Declared before it is assigned so that the callback can capture it by reference and cancel the
  // timer that is currently running.
  TimerHandle tick;
  tick = clock.periodic(10ms, [&] {
    if (++ticks == 3) tick.cancel();
  });
  clock.advance(100ms);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(FakeClockTest, CallbackCancellingALaterDueTimerPreventsIt) {
  TimerHandle victim = clock.singleShot(200ms, record("victim"));
  auto killer = clock.singleShot(100ms, [&] { victim.cancel(); });
  clock.advance(300ms);
  EXPECT_TRUE(fired.isEmpty());
}

TEST_F(FakeClockTest, DroppingOrReplacingAHandleCancelsItsTimer) {
  { auto dropped = clock.singleShot(10ms, record("dropped")); }
  TimerHandle replaced = clock.singleShot(10ms, record("replaced"));
  replaced = clock.singleShot(20ms, record("replacement"));
  TimerHandle moved = clock.singleShot(30ms, record("moved"));
  // The move hands over the timer: the source turns inactive without cancelling anything, which
  // leaves two timers pending, the replacement and the moved one.
  TimerHandle target(std::move(moved));
  EXPECT_FALSE(moved.isActive());

  EXPECT_EQ(clock.pendingTimers(), 2);
  clock.advance(50ms);
  EXPECT_EQ(fired, (QStringList{"replacement@20", "moved@30"}));
}

TEST_F(FakeClockTest, HandleOutlivingTheClockIsHarmless) {
  TimerHandle survivor;
  {
    FakeClock shortLived;
    survivor = shortLived.singleShot(10ms, [] {});
    EXPECT_TRUE(survivor.isActive());
  }
  EXPECT_FALSE(survivor.isActive());
  // Cancelling after the clock is gone must do nothing, since the handle no longer has a timer to
  // reach.
  survivor.cancel();
}

TEST_F(FakeClockTest, CallbackExceptionLeavesAdvanceAtThatTimer) {
  auto failing = clock.singleShot(100ms, [] { throw std::runtime_error("boom"); });
  auto later = clock.singleShot(200ms, record("later"));
  EXPECT_THROW(clock.advance(300ms), std::runtime_error);
  // The clock stops at the failing timer's 100 ms instead of the requested 300. The later timer is
  // still pending, so another 100 ms reaches it at 200.
  EXPECT_EQ(clock.now(), kStart.addMSecs(100));
  clock.advance(100ms);
  EXPECT_EQ(fired, (QStringList{"later@200"}));
}

TEST_F(FakeClockTest, AdvanceFromACallbackIsRefused) {
  bool refused = false;
  auto nested = clock.singleShot(10ms, [&] {
    try {
      clock.advance(10ms);
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  clock.advance(10ms);
  EXPECT_TRUE(refused);
}

TEST_F(FakeClockTest, SetNowMovesWallTimeWithoutFiringTimers) {
  auto timer = clock.singleShot(100ms, record("timer"));
  // Due times do not follow the wall time: a jump of two days fires nothing, and the timer still
  // needs its full 100 ms of advancing.
  clock.setNow(kStart.addDays(2));
  EXPECT_EQ(clock.now(), kStart.addDays(2));
  EXPECT_TRUE(fired.isEmpty());
  clock.advance(100ms);
  EXPECT_EQ(fired.size(), 1);
  EXPECT_EQ(clock.now(), kStart.addDays(2).addMSecs(100));
}

TEST_F(FakeClockTest, ScopedOverridesNestAndRestore) {
  Clock* const system = &core::clock();
  FakeClock inner;
  {
    ScopedClockOverride outerScope(clock);
    EXPECT_EQ(&core::clock(), &clock);
    {
      ScopedClockOverride innerScope(inner);
      EXPECT_EQ(&core::clock(), &inner);
    }
    EXPECT_EQ(&core::clock(), &clock);
  }
  EXPECT_EQ(&core::clock(), system);
}

}  // namespace
}  // namespace quorvel::core
