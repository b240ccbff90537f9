/*
 * Tests the real clock, whose timers fire from the Qt event loop. Since real time cannot be
 * stepped, the tests spin the loop until a condition holds. To show that something did not happen,
 * they arm a later marker timer and check the count once the marker has fired. The handles stay in
 * locals for as long as their timers are needed.
 */
#include "core/async/system_clock.h"

#include "log_capture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <stdexcept>

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;
using testing::LogCapture;

constexpr int kBound = 5000;  // ms; an upper bound, never a wait by itself

TEST(SystemClockTest, NowIsTheCurrentUtcTime) {
  SystemClock clock;
  const QDateTime before = QDateTime::currentDateTimeUtc();
  // Bracketed by two direct readings, so the check needs no tolerance for the time the test itself
  // takes.
  const QDateTime now = clock.now();
  EXPECT_EQ(now.timeSpec(), Qt::UTC);
  EXPECT_GE(now, before);
  EXPECT_LE(now, QDateTime::currentDateTimeUtc());
}

TEST(SystemClockTest, SingleShotFiresOnceFromTheEventLoop) {
  SystemClock clock;
  int fired = 0;
  auto timer = clock.singleShot(1ms, [&] { ++fired; });
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(fired, 0);  // never inside singleShot()
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, kBound));
  EXPECT_FALSE(timer.isActive());
  // A second, later timer proves the first did not fire again meanwhile.
  bool later = false;
  auto marker = clock.singleShot(5ms, [&] { later = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, kBound));
  EXPECT_EQ(fired, 1);
}

TEST(SystemClockTest, CancelledAndDroppedTimersNeverFire) {
  SystemClock clock;
  bool cancelledFired = false;
  bool droppedFired = false;
  // Both timers are due at once, ahead of the 5 ms marker, so either would have fired by then had
  // its cancellation not worked.
  auto cancelled = clock.singleShot(0ms, [&] { cancelledFired = true; });
  cancelled.cancel();
  { auto dropped = clock.singleShot(0ms, [&] { droppedFired = true; }); }
  bool marker = false;
  auto after = clock.singleShot(5ms, [&] { marker = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return marker; }, kBound));
  EXPECT_FALSE(cancelledFired);
  EXPECT_FALSE(droppedFired);
}

TEST(SystemClockTest, PeriodicRepeatsUntilCancelledFromItsCallback) {
  SystemClock clock;
  int ticks = 0;
  TimerHandle tick;
  tick = clock.periodic(1ms, [&] {
    if (++ticks == 3) tick.cancel();
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kBound));
  bool marker = false;
  // Ten milliseconds leave room for several more 1 ms rounds, so a count still at 3 shows that the
  // cancel from inside the callback held.
  auto after = clock.singleShot(10ms, [&] { marker = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return marker; }, kBound));
  EXPECT_EQ(ticks, 3);
}

TEST(SystemClockTest, ThrowingCallbackIsLoggedAndOtherTimersStillRun) {
  LogCapture log;
  SystemClock clock;
  // The exception must not escape into the event loop. It ends up as one log line, and the marker
  // timer behind it still gets its turn.
  auto failing = clock.singleShot(0ms, [] { throw std::runtime_error("tick failed"); });
  bool marker = false;
  auto after = clock.singleShot(5ms, [&] { marker = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return marker; }, kBound));
  EXPECT_EQ(log.lines, QStringList{"Timer callback failed: tick failed"});
}

}  // namespace
}  // namespace quorvel::core
