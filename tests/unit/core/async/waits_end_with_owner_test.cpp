// Every wait ends when what it waits on goes away: a clock, a signal's sender,
// a latch, a queue. Leaving such a wait suspended would leak the whole chain of
// frames above it.
#include "core/async/fake_clock.h"
#include "core/async/latch.h"
#include "core/async/signal_wait.h"
#include "core/http/async_queue.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;

// Runs the event loop a few times so that a wake-up posted while handling another one also gets
// its turn.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Both flags stay false while the coroutine is suspended, which tells a wait still going on apart
// from one that ended either way.
struct WaitOutcome {
  bool finished = false;
  bool cancelled = false;
};

QCoro::Task<void> sleepFor(std::chrono::milliseconds delay, WaitOutcome& outcome) {
  try {
    co_await sleep(delay);
    outcome.finished = true;
  } catch (const Cancelled&) {
    outcome.cancelled = true;
  }
}

TEST(WaitsEndWithOwner, ASleepEndsWithCancelledWhenItsClockIsDestroyed) {
  WaitOutcome outcome;
  // Held outside the block so that the task can be created under the clock and still be inspected
  // after the clock is destroyed.
  std::optional<QCoro::Task<void>> task;
  {
    FakeClock clock;
    ScopedClockOverride scope(clock);
    task.emplace(sleepFor(1s, outcome));
    // One millisecond short of the delay: the wait is still open when the clock goes, so only the
    // destruction can end it.
    clock.advance(999ms);
    EXPECT_FALSE(outcome.finished || outcome.cancelled);
  }
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.finished);
  EXPECT_TRUE(task->isReady());
}

TEST(WaitsEndWithOwner, AClockDestroyedAfterItsSleepsEndedWakesNothing) {
  WaitOutcome outcome;
  {
    FakeClock clock;
    ScopedClockOverride scope(clock);
    auto task = sleepFor(10ms, outcome);
    // The sleep ends normally here, so the clock's destruction must not reach the finished wait
    // and mark it cancelled as well.
    clock.advance(10ms);
  }
  EXPECT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.cancelled);
}

QCoro::Task<void> waitForOpening(Latch* sender, std::optional<bool>& result) {
  // The awaited value is true when the signal arrived and false when the sender was destroyed
  // first. An empty result means the wait is still open.
  result = co_await nextSignal(sender, &Latch::opened);
}

TEST(WaitsEndWithOwner, ASignalWaitResumesFromTheLoopAfterTheSignal) {
  Latch sender;
  std::optional<bool> result;
  auto task = waitForOpening(&sender, result);
  sender.open();
  EXPECT_FALSE(result) << "not inside the emission";
  settle();
  EXPECT_EQ(result, true);
  EXPECT_TRUE(task.isReady());
}

TEST(WaitsEndWithOwner, ASignalWaitResumesAtOnceWithFalseWhenTheSenderIsDestroyed) {
  for (const bool emitFirst : {false, true}) {
    SCOPED_TRACE(emitFirst ? "emitted, not yet resumed" : "waiting");
    auto sender = std::make_unique<Latch>();
    std::optional<bool> result;
    auto task = waitForOpening(sender.get(), result);
    if (emitFirst) sender->open();
    // Either way the sender is gone before the waiter ran: it must not touch it.
    sender.reset();
    // In the second round the emission has only queued the wake-up, so the destruction still
    // decides the result and true is never stored.
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_TRUE(task.isReady());
    settle();  // the wake-up queued by the emission is gone with the wait
    EXPECT_EQ(result, std::optional<bool>(false));
  }
}

QCoro::Task<void> waitForLatch(Latch* latch, WaitOutcome& outcome) {
  try {
    co_await latch->wait();
    outcome.finished = true;
  } catch (const Cancelled&) {
    outcome.cancelled = true;
  }
}

TEST(WaitsEndWithOwner, ALatchWakesItsWaitersWhenOpenedAndCancelsThemWhenDestroyed) {
  WaitOutcome opened;
  WaitOutcome dropped;
  auto first = std::make_unique<Latch>();
  auto second = std::make_unique<Latch>();
  auto a = waitForLatch(first.get(), opened);
  auto b = waitForLatch(second.get(), dropped);
  first->open();
  settle();
  // Destroyed while its waiter is still suspended, which ends that wait with Cancelled. The first
  // latch was opened and its waiter had already run in settle().
  second.reset();
  EXPECT_TRUE(opened.finished);
  EXPECT_TRUE(dropped.cancelled);
  EXPECT_FALSE(dropped.finished);

  WaitOutcome late;
  auto c = waitForLatch(first.get(), late);
  EXPECT_TRUE(late.finished) << "an open latch lets later waiters through at once";
}

QCoro::Task<void> takeTurn(AsyncQueue& queue, WaitOutcome& outcome) {
  try {
    // The turn is a local of the try block, so the queue is released as soon as this block ends.
    AsyncQueue::Turn turn = co_await queue.acquire();
    outcome.finished = true;
  } catch (const Cancelled&) {
    outcome.cancelled = true;
  }
}

// Moves the turn out to the caller, so the queue stays occupied after this coroutine has finished,
// until the caller resets the optional.
QCoro::Task<void> holdTurn(AsyncQueue& queue, std::optional<AsyncQueue::Turn>& turn) {
  turn.emplace(co_await queue.acquire());
}

TEST(WaitsEndWithOwner, AQueueHandsOverToItsNextWaiterAndCancelsThemWhenDestroyed) {
  auto queue = std::make_unique<AsyncQueue>();
  std::optional<AsyncQueue::Turn> holder;
  auto first = holdTurn(*queue, holder);
  ASSERT_TRUE(holder.has_value());

  WaitOutcome next;
  auto second = takeTurn(*queue, next);
  // Giving up the turn only schedules the next waiter, so that waiter's code does not run inside
  // the release.
  holder.reset();
  EXPECT_FALSE(next.finished) << "the next holder runs from the event loop";
  settle();
  EXPECT_TRUE(next.finished);

  auto third = holdTurn(*queue, holder);
  ASSERT_TRUE(holder.has_value());
  WaitOutcome dropped;
  auto fourth = takeTurn(*queue, dropped);
  // The third task's turn is still held here, so the fourth can only be waiting, and the
  // destruction cancels it.
  queue.reset();
  EXPECT_TRUE(dropped.cancelled);
  EXPECT_TRUE(fourth.isReady());
  holder.reset();  // a turn released after its queue died does nothing
}

}  // namespace
}  // namespace quorvel::core
