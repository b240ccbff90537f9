/*
 * Checks what becomes of a coroutine task that nobody awaits: it runs on by itself, and a failure
 * ends as one log line behind the caller's prefix. The fixture combines a fake clock, its override
 * and a log capture, so suspensions end in advance() and the lines can be read right after.
 */
#include "core/async/unawaited.h"

#include "core/async/fake_clock.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;
using testing::LogCapture;

QCoro::Task<void> failAfter(std::chrono::milliseconds delay, bool* started) {
  *started = true;
  // A zero delay skips the suspension entirely, so the exception is thrown during the initial
  // call, before unawaited() has received the task.
  if (delay.count() > 0) co_await sleep(delay);
  throw std::runtime_error("upload refused");
}

QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, bool* finished) {
  co_await sleep(delay);
  *finished = true;
  co_return 42;
}

class UnawaitedTest : public ::testing::Test {
 protected:
  FakeClock clock;
  // Declared after the clock, so it is destroyed first and the override never points at a dead
  // clock.
  ScopedClockOverride scope{clock};
  LogCapture log;
};

TEST_F(UnawaitedTest, FailureAfterASuspensionIsLoggedAsOneLineWithThePrefix) {
  bool started = false;
  unawaited(failAfter(100ms, &started), QStringLiteral("Sync: "));
  EXPECT_TRUE(started);
  EXPECT_TRUE(log.lines.isEmpty());

  clock.advance(100ms);
  EXPECT_EQ(log.lines, QStringList{"Sync: upload refused"});
}

TEST_F(UnawaitedTest, FailureBeforeAnySuspensionIsLoggedAtOnce) {
  bool started = false;
  unawaited(failAfter(0ms, &started), QStringLiteral("Views: "));
  EXPECT_EQ(log.lines, QStringList{"Views: upload refused"});
}

TEST_F(UnawaitedTest, SuccessfulTaskWithAResultRunsToTheEndAndLogsNothing) {
  bool finished = false;
  unawaited(answerAfter(50ms, &finished), QStringLiteral("Feed: "));
  clock.advance(50ms);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(log.lines.isEmpty());
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(UnawaitedTest, NonStandardExceptionStillGivesOneLine) {
  unawaited([]() -> QCoro::Task<void> {
    co_await sleep(1ms);
    // An int has no what() to quote, so the test only pins the prefix and the single line, not the
    // wording.
    throw 7;
  }(), QStringLiteral("Prefix: "));
  clock.advance(1ms);
  ASSERT_EQ(log.lines.size(), 1);
  EXPECT_TRUE(log.lines.first().startsWith("Prefix: "));
}

}  // namespace
}  // namespace quorvel::core
