/*
 * Fixes the rules that the basic stream types keep: who receives an event, in which order, and
 * when sources start and stop. Tests push through a StreamController, or through the Sink that a
 * fromSource() stream hands out, and compare what listeners noted down. Most events are delivered
 * within the call that emits them, so results are checked right after it. Listening lasts as long
 * as the Subscription, so tests keep it in a variable and drop it to leave. Further groups cover
 * changes made during a delivery and exceptions thrown by listeners.
 */
#include "core/reactive/stream_controller.h"

#include "../async/log_capture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace quorvel::core {
namespace {

using testing::LogCapture;

// Records what a listener receives, as text: "1", "error:<what>", "done".
struct Recorder {
  QStringList events;

  // The callbacks write into this object, so a Recorder has to outlive its subscription; tests
  // declare it first.
  Subscription listen(const Stream<int>& stream) {
    return stream.listen([this](int v) { events << QString::number(v); },
                         [this](std::exception_ptr e) { events << "error:" + errorText(e); },
                         [this] { events << "done"; });
  }
};

std::exception_ptr failure(const char* what) { return std::make_exception_ptr(std::runtime_error(what)); }

TEST(SubscriptionTest, CleanupRunsOnceAndAThrowingCleanupIsLogged) {
  LogCapture log;
  int runs = 0;
  {
    Subscription original([&] {
      ++runs;
      throw std::runtime_error("cleanup broke");
    });
    Subscription moved(std::move(original));
    // The move has handed the cleanup over, so cancelling the emptied original runs nothing. The
    // cleanup runs when moved goes out of scope, and its exception is logged there because it must
    // not leave a destructor.
    original.cancel();
    EXPECT_FALSE(original.isActive());
    EXPECT_TRUE(moved.isActive());
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(log.lines, QStringList{"Subscription cleanup failed: cleanup broke"});
}

TEST(StreamControllerTest, BroadcastsValuesErrorsAndTheEndToEveryListener) {
  StreamController<int> controller;
  Recorder a, b;
  auto subA = a.listen(controller.stream());
  auto subB = b.listen(controller.stream());

  controller.add(1);
  controller.addError(failure("bad row"));
  controller.add(2);
  controller.close();
  controller.add(3);  // ignored after the end

  const QStringList expected{"1", "error:bad row", "2", "done"};
  EXPECT_EQ(a.events, expected);
  EXPECT_EQ(b.events, expected);
  // The end releases the listeners by itself, although subA and subB still exist.
  EXPECT_FALSE(controller.hasListener());
}

TEST(StreamControllerTest, ListenerOnlyReceivesWhatIsEmittedAfterItListens) {
  StreamController<int> controller;
  controller.add(1);
  Recorder r;
  auto sub = r.listen(controller.stream());
  controller.add(2);
  EXPECT_EQ(r.events, QStringList{"2"});
}

TEST(StreamControllerTest, ListenerAfterCloseReceivesTheEndAtOnce) {
  StreamController<int> controller;
  controller.close();
  Recorder r;
  // The end is remembered, unlike values: it is delivered within listen(), and the listener is not
  // kept.
  auto sub = r.listen(controller.stream());
  EXPECT_EQ(r.events, QStringList{"done"});
  EXPECT_FALSE(controller.hasListener());
}

TEST(StreamControllerTest, SubscriptionEndsWhenCancelledDroppedOrReplaced) {
  StreamController<int> controller;
  Recorder cancelled, dropped, replaced;
  // Three ways to leave: an explicit cancel(), the end of the scope, and assigning an empty
  // Subscription, which drops the old one.
  auto subC = cancelled.listen(controller.stream());
  { auto subD = dropped.listen(controller.stream()); }
  auto subR = replaced.listen(controller.stream());
  subC.cancel();
  subR = Subscription();
  EXPECT_FALSE(subC.isActive());
  controller.add(1);
  EXPECT_TRUE(cancelled.events.isEmpty());
  EXPECT_TRUE(dropped.events.isEmpty());
  EXPECT_TRUE(replaced.events.isEmpty());
  EXPECT_FALSE(controller.hasListener());
}

TEST(StreamControllerTest, HooksRunForFirstListenerAndLastLeaving) {
  QStringList hooks;
  StreamController<int> controller([&] { hooks << "listen"; }, [&] { hooks << "cancel"; });
  auto a = controller.stream().listen([](int) {});
  // A second listener triggers no hook, nor does the first one leaving; only the change between
  // none and some counts.
  auto b = controller.stream().listen([](int) {});
  a.cancel();
  EXPECT_EQ(hooks, QStringList{"listen"});
  b.cancel();
  auto c = controller.stream().listen([](int) {});
  // Closing with c still listening counts as the last one leaving, so the cancel hook runs here
  // too.
  controller.close();
  EXPECT_EQ(hooks, (QStringList{"listen", "cancel", "listen", "cancel"}));
}

// Cancelling and listening while a value is being delivered.
class DeliveryReentryTest : public ::testing::Test {
 protected:
  // The subscriptions come last so that they are destroyed first, while the controller and the
  // list their callbacks use still exist.
  StreamController<int> controller;
  QStringList seen;
  Subscription first, second, third;
};

TEST_F(DeliveryReentryTest, ListenerCancellingItselfStopsOnlyItself) {
  first = controller.stream().listen([this](int v) {
    seen << "first" + QString::number(v);
    // Takes effect from the next value on. The delivery of 1 under way still goes on to second.
    first.cancel();
  });
  second = controller.stream().listen([this](int v) { seen << "second" + QString::number(v); });
  controller.add(1);
  controller.add(2);
  EXPECT_EQ(seen, (QStringList{"first1", "second1", "second2"}));
}

TEST_F(DeliveryReentryTest, ListenerCancellingALaterOneStopsItBeforeItIsReached) {
  first = controller.stream().listen([this](int v) {
    seen << "first" + QString::number(v);
    third = Subscription();  // destroys the other's subscription outright
  });
  // Listens after first and so is served after it. It was already registered when add(1) began,
  // yet it must be skipped once its subscription is gone.
  third = controller.stream().listen([this](int v) { seen << "third" + QString::number(v); });
  controller.add(1);
  EXPECT_EQ(seen, QStringList{"first1"});
}

TEST_F(DeliveryReentryTest, ListenerDestroyingTheStateItCapturesIsSafe) {
  // The callback owns the only reference to its captured state and drops its
  // own subscription, which releases the callback while it runs.
  auto holder = std::make_shared<Subscription>();
  // Watches the state without owning it, so that the last check can tell whether it was released.
  auto weakHolder = std::weak_ptr<Subscription>(holder);
  *holder = controller.stream().listen([this, holder](int v) {
    seen << QString::number(v);
    // Holder, subscription and callback keep each other alive in a circle. Cancelling breaks it,
    // and the captured state goes once the callback has returned.
    holder->cancel();
  });
  holder.reset();
  controller.add(1);
  controller.add(2);
  EXPECT_EQ(seen, QStringList{"1"});
  EXPECT_TRUE(weakHolder.expired());
}

TEST_F(DeliveryReentryTest, ListenerJoiningDuringADeliveryReceivesOnlyLaterValues) {
  first = controller.stream().listen([this](int v) {
    // The check keeps the second delivery from replacing the listener: a new one would join during
    // 2 and miss it, and the list would stay empty.
    if (!second) second = controller.stream().listen([this](int w) { seen << "late" + QString::number(w); });
  });
  controller.add(1);
  controller.add(2);
  EXPECT_EQ(seen, QStringList{"late2"});
}

TEST_F(DeliveryReentryTest, ValueEmittedDuringADeliveryReachesEveryoneInOrder) {
  first = controller.stream().listen([this](int v) {
    seen << "a" + QString::number(v);
    // The nested value waits until 1 has reached everyone. Delivered on the spot, it would give
    // a1, a2, b2, b1, and the second listener would see the values in the wrong order.
    if (v == 1) controller.add(2);
  });
  second = controller.stream().listen([this](int v) { seen << "b" + QString::number(v); });
  controller.add(1);
  EXPECT_EQ(seen, (QStringList{"a1", "b1", "a2", "b2"}));
}

TEST_F(DeliveryReentryTest, ControllerDestroyedByAListenerFinishesTheDelivery) {
  auto owned = std::make_unique<StreamController<int>>();
  first = owned->stream().listen([&](int v) {
    seen << "a" + QString::number(v);
    // Destroys the controller while its add() is still running. The delivery must not depend on
    // the controller object any more, so that the second listener still gets 1.
    owned.reset();
  });
  second = owned->stream().listen([&](int v) { seen << "b" + QString::number(v); });
  owned->add(1);
  EXPECT_EQ(seen, (QStringList{"a1", "b1"}));
}

TEST(StreamErrorRuleTest, ListenerExceptionReachesTheCallerAfterEveryoneWasServed) {
  LogCapture log;
  StreamController<int> controller;
  QStringList seen;
  auto a = controller.stream().listen([](int) { throw std::runtime_error("first failure"); });
  auto b = controller.stream().listen([](int) { throw std::runtime_error("second failure"); });
  auto c = controller.stream().listen([&](int v) { seen << QString::number(v); });

  try {
    // Both a and b throw, and c is served regardless. Only one exception can reach the caller, so
    // the first is rethrown at the end and the second goes to the log.
    controller.add(1);
    ADD_FAILURE() << "add() swallowed the listener's exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first failure");
  }
  EXPECT_EQ(seen, QStringList{"1"});
  EXPECT_EQ(log.lines, QStringList{"Stream listener failed: second failure"});

  // The stream is still usable afterwards.
  a.cancel();
  // Both throwing listeners have to go, or add(2) would throw again.
  b.cancel();
  controller.add(2);
  EXPECT_EQ(seen, (QStringList{"1", "2"}));
}

TEST(StreamErrorRuleTest, ErrorWithoutAnErrorCallbackIsLoggedOnce) {
  LogCapture log;
  StreamController<int> controller;
  auto a = controller.stream().listen([](int) {});
  auto b = controller.stream().listen([](int) {});
  // Neither listener takes errors, yet the log gets one line for the event, not one for each
  // listener.
  controller.addError(failure("query failed"));
  EXPECT_EQ(log.lines, QStringList{"Unhandled stream error: query failed"});
}

TEST(StreamTest, DefaultStreamNeverEmits) {
  Stream<int> nothing;
  Recorder r;
  auto sub = r.listen(nothing);
  // The subscription is inactive from the start, and the recorder does not even get an end.
  EXPECT_FALSE(sub.isActive());
  EXPECT_TRUE(r.events.isEmpty());
}

// A source made by fromSource that counts its starts and stops.
class SourceLifecycleTest : public ::testing::Test {
 protected:
  int starts = 0;
  int stops = 0;
  Sink<int> sink;
  // Each start stores the sink of the new run, and the returned Subscription is what the stream
  // drops to stop the source.
  Stream<int> stream = Stream<int>::fromSource([this](Sink<int> s) {
    ++starts;
    sink = s;
    return Subscription([this] { ++stops; });
  });
};

TEST_F(SourceLifecycleTest, StartsWithTheFirstListenerAndStopsWithTheLast) {
  // Creating the stream starts nothing; the source waits for a listener.
  EXPECT_EQ(starts, 0);
  Recorder a, b;
  auto subA = a.listen(stream);
  auto subB = b.listen(stream);
  EXPECT_EQ(starts, 1);
  sink.add(7);
  EXPECT_EQ(a.events, QStringList{"7"});
  EXPECT_EQ(b.events, QStringList{"7"});

  subA.cancel();
  EXPECT_EQ(stops, 0);
  subB.cancel();
  EXPECT_EQ(stops, 1);
  // The sink belongs to the finished run, so a source can ask it whether anyone still listens.
  EXPECT_FALSE(sink.isActive());
}

TEST_F(SourceLifecycleTest, RestartsForANewListenerAndIgnoresTheStaleSink) {
  Recorder a;
  { auto sub = a.listen(stream); }
  // Kept aside because the next start overwrites sink. Neither the value nor the end sent through
  // it may reach the second run.
  Sink<int> stale = sink;
  Recorder b;
  auto sub = b.listen(stream);
  EXPECT_EQ(starts, 2);
  stale.add(1);
  stale.close();
  sink.add(2);
  EXPECT_EQ(b.events, QStringList{"2"});
  EXPECT_TRUE(a.events.isEmpty());
}

TEST_F(SourceLifecycleTest, SourceClosingEndsListenersAndStopsItself) {
  Recorder a;
  auto sub = a.listen(stream);
  sink.add(1);
  // Closing stops the source at once, without waiting for sub to go. The later cancel() must not
  // run the cleanup again.
  sink.close();
  EXPECT_EQ(a.events, (QStringList{"1", "done"}));
  EXPECT_EQ(stops, 1);
  sub.cancel();  // harmless after the end
  EXPECT_EQ(stops, 1);
}

TEST_F(SourceLifecycleTest, ListenerLeavingOnTheFirstValueStopsTheSource) {
  // Declared before listening so that the callback can refer to it and cancel it.
  Subscription sub;
  int received = 0;
  sub = stream.listen([&](int) {
    ++received;
    sub.cancel();
  });
  sink.add(1);
  // The run ended during the first value, so this one goes nowhere.
  sink.add(2);
  EXPECT_EQ(received, 1);
  EXPECT_EQ(stops, 1);
}

TEST(SourceStartTest, SourceThatEmitsAndEndsWhileStartingIsStoppedAfterwards) {
  int stops = 0;
  auto stream = Stream<int>::fromSource([&](Sink<int> sink) {
    sink.add(1);
    // The end comes before the source has returned its Subscription, so there is no cleanup to run
    // yet. The stream has to remember the end and run the cleanup once it receives it; otherwise
    // stops would stay 0.
    sink.close();
    return Subscription([&] { ++stops; });
  });
  Recorder r;
  auto sub = r.listen(stream);
  EXPECT_EQ(r.events, (QStringList{"1", "done"}));
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace quorvel::core
