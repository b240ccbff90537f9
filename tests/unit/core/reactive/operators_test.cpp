/*
 * Pins down how stream operators such as debounce, throttle, switchMap, asyncMap and combineLatest
 * transform, delay, drop and end events, and how first() awaits a value. A test pushes values into
 * a StreamController or a CountingSource, the operator under test passes them on, and record()
 * writes what comes out as text into one shared list that is compared as a whole. Timed operators
 * run on the fake clock, so their output appears inside clock.advance() and carries an exact
 * millisecond. A subscription has to stay in a variable while events are expected, since
 * destroying it ends the listening.
 */
#include "core/reactive/combine_latest.h"
#include "core/reactive/first.h"
#include "core/reactive/stream_controller.h"

#include "core/async/fake_clock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;

// A FakeClock installed for the test, and a recorder stamping each event with
// the fake time at which it arrived.
class OperatorTest : public ::testing::Test {
 protected:
  // The order of these members matters: the override refers to the clock and start reads it.
  // Destruction runs in reverse, so the override is lifted before the clock is gone.
  FakeClock clock;
  ScopedClockOverride scope{clock};
  const QDateTime start = clock.now();
  QStringList events;

  qint64 elapsed() { return start.msecsTo(clock.now()); }

  // Values and the end carry their arrival time, errors only their text, so a test sees an error's
  // place in the order but not its time. Recording twice in a test interleaves both listeners in
  // the same list.
  template <class T>
  Subscription record(const Stream<T>& stream) {
    return stream.listen([this](const T& v) { events << QStringLiteral("%1@%2").arg(v).arg(elapsed()); },
                         [this](std::exception_ptr e) { events << "error:" + errorText(e); },
                         [this] { events << QStringLiteral("done@%1").arg(elapsed()); });
  }
};

// A source counting how often it was started and stopped.
struct CountingSource {
  int starts = 0;
  int stops = 0;
  Sink<int> sink;
  // Each start replaces sink with that of the new run, so tests always push into the newest one.
  // The callbacks capture this, so the struct must stay where it was built.
  Stream<int> stream = Stream<int>::fromSource([this](Sink<int> s) {
    ++starts;
    sink = s;
    return Subscription([this] { ++stops; });
  });
  // Compares totals, so it also holds for restarts: two starts and one stop count as running.
  bool running() const { return starts > stops; }
};

// Times are relative: {0, 1}, {20, 2}, {20, 3} arrive at 0, 20 and 40 ms.
struct TimedInput {
  int after;  // ms after the previous input
  int value;
};

// The name becomes the suffix of the generated test name, so it must be unique within its suite
// and made of letters, digits or underscores.
struct TimingCase {
  const char* name;
  std::vector<TimedInput> inputs;
  QStringList expected;
};

// Each case runs with the first value debounced like the rest, or passed at once.
class DebounceTest : public OperatorTest, public ::testing::WithParamInterface<std::pair<DebounceFirst, TimingCase>> {};

TEST_P(DebounceTest, PassesTheNewestValueAfterTheQuietTime) {
  const auto& [first, timing] = GetParam();
  StreamController<int> input;
  auto sub = record(input.stream().debounce(50ms, first));
  // The clock moves before the value is added, so a timer due at that very moment fires first.
  // This decides the case where a value arrives exactly at the deadline.
  for (const TimedInput& step : timing.inputs) {
    clock.advance(std::chrono::milliseconds(step.after));
    input.add(step.value);
  }
  // Lets the last pending value out; it must exceed the quiet time used here.
  clock.advance(1000ms);
  EXPECT_EQ(events, timing.expected);
}

// Every value restarts the 50 ms wait. In BurstKeepsTheLast the values arrive at 0, 20 and 40, so
// 3 leaves at 90. In OneMillisecondShort 2 arrives at 49, replaces 1 and leaves at 99. With
// AtOnce, 1 leaves at 0 without a wait; 2 at 5 and 3 at 25 are debounced as usual, so 3 leaves at
// 75.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebounceTest,
    ::testing::Values(
        std::pair{DebounceFirst::AfterQuiet, TimingCase{"Single", {{0, 1}}, {"1@50"}}},
        std::pair{DebounceFirst::AfterQuiet, TimingCase{"BurstKeepsTheLast", {{0, 1}, {20, 2}, {20, 3}}, {"3@90"}}},
        std::pair{DebounceFirst::AfterQuiet, TimingCase{"QuietGapsPassEach", {{0, 1}, {60, 2}}, {"1@50", "2@110"}}},
        std::pair{DebounceFirst::AfterQuiet,
                  TimingCase{"ValueAtTheDeadlineComesAfterIt", {{0, 1}, {50, 2}}, {"1@50", "2@100"}}},
        std::pair{DebounceFirst::AfterQuiet, TimingCase{"OneMillisecondShort", {{0, 1}, {49, 2}}, {"2@99"}}},
        std::pair{DebounceFirst::AtOnce, TimingCase{"FirstAtOnceSingle", {{0, 1}}, {"1@0"}}},
        std::pair{DebounceFirst::AtOnce,
                  TimingCase{"FirstAtOnceThenABurstKeepsTheLast", {{0, 1}, {5, 2}, {20, 3}}, {"1@0", "3@75"}}},
        std::pair{DebounceFirst::AtOnce, TimingCase{"FirstAtOnceOnlyTheVeryFirstSkipsTheWait",
                                                    {{0, 1}, {60, 2}, {60, 3}},
                                                    {"1@0", "2@110", "3@170"}}}),
    [](const auto& info) { return std::string(info.param.second.name); });

TEST_F(OperatorTest, DebounceFirstAtOnceStartsOverWithEachRun) {
  StreamController<int> input;
  auto stream = input.stream().debounce(50ms, DebounceFirst::AtOnce);
  {
    // This is the only listener, so the end of the block ends the run while 2 is still waiting.
    auto sub = record(stream);
    input.add(1);
    input.add(2);
  }
  clock.advance(100ms);  // the first run ended with 2 pending: it is dropped
  auto sub = record(stream);
  input.add(3);
  EXPECT_EQ(events, (QStringList{"1@0", "3@100"}));
  // No timer is left: the wait for 2 went with the first run, and 3 passed at once as the first
  // value of the second.
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(OperatorTest, DebounceWaitsTheFullQuietTime) {
  StreamController<int> input;
  auto sub = record(input.stream().debounce(50ms));
  input.add(1);
  // Checks both sides of the boundary: nothing at 49 ms, the value at exactly 50.
  clock.advance(49ms);
  EXPECT_TRUE(events.isEmpty());
  clock.advance(1ms);
  EXPECT_EQ(events, QStringList{"1@50"});
}

TEST_F(OperatorTest, DebouncePassesErrorsAtOnceAndFlushesAtTheEnd) {
  StreamController<int> input;
  auto sub = record(input.stream().debounce(50ms));
  input.add(1);
  // The error overtakes the waiting 1 and does not flush it. At 10 ms the 2 replaces 1, and
  // close() then sends 2 without waiting until 60, followed by the end.
  input.addError(std::make_exception_ptr(std::runtime_error("late")));
  clock.advance(10ms);
  input.add(2);
  input.close();
  EXPECT_EQ(events, (QStringList{"error:late", "2@10", "done@10"}));
  // The flush has to cancel the timer too, or 2 could come out a second time after the end.
  EXPECT_EQ(clock.pendingTimers(), 0);
}

// The bool is throttle()'s trailing argument: whether the newest value held back during a window
// is passed when the window closes, or dropped.
class ThrottleTest : public OperatorTest, public ::testing::WithParamInterface<std::pair<bool, TimingCase>> {};

TEST_P(ThrottleTest, PassesTheFirstAndAtMostOnePerWindow) {
  const auto& [trailing, timing] = GetParam();
  StreamController<int> input;
  auto sub = record(input.stream().throttle(100ms, trailing));
  for (const TimedInput& step : timing.inputs) {
    clock.advance(std::chrono::milliseconds(step.after));
    input.add(step.value);
  }
  clock.advance(1000ms);
  EXPECT_EQ(events, timing.expected);
}

// In the first case values arrive at 0, 30, 60 and 250. 1 opens a window until 100, where 3 leaves
// in place of 2 and opens another until 200; 4 finds no open window and passes at once. In the
// second, 2 leaves at 100, so 3, arriving at 110, waits until 200. Without trailing, 2 is lost and
// 3 passes on arrival at 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThrottleTest,
    ::testing::Values(
        std::pair{true, TimingCase{"TrailingKeepsTheNewest",
                                   {{0, 1}, {30, 2}, {30, 3}, {190, 4}},
                                   {"1@0", "3@100", "4@250"}}},
        std::pair{true, TimingCase{"TrailingOpensANewWindow", {{0, 1}, {50, 2}, {60, 3}}, {"1@0", "2@100", "3@200"}}},
        std::pair{false, TimingCase{"LeadingOnlyDrops", {{0, 1}, {30, 2}, {90, 3}}, {"1@0", "3@120"}}}),
    [](const auto& info) { return std::string(info.param.second.name); });

TEST_F(OperatorTest, ThrottlePassesAPendingTrailingValueAtTheEnd) {
  StreamController<int> input;
  // The trailing argument is left at its default, which keeps the held-back value. Closing passes
  // 2 at once instead of at 100, and before the end.
  auto sub = record(input.stream().throttle(100ms));
  input.add(1);
  input.add(2);
  input.close();
  EXPECT_EQ(events, (QStringList{"1@0", "2@0", "done@0"}));
}

TEST_F(OperatorTest, MapConvertsAndTurnsAThrowIntoAnErrorEvent) {
  StreamController<int> input;
  auto sub = record(input.stream().map([](int v) {
    // The exception costs only this one value: the stream goes on, and the 2 added next still
    // arrives as 20.
    if (v < 0) throw std::invalid_argument("negative");
    return v * 10;
  }));
  input.add(1);
  input.add(-1);
  input.add(2);
  EXPECT_EQ(events, (QStringList{"10@0", "error:negative", "20@0"}));
}

TEST_F(OperatorTest, WhereKeepsMatchingValues) {
  StreamController<int> input;
  auto sub = record(input.stream().where([](int v) { return v % 2 == 0; }));
  for (int v : {1, 2, 3, 4}) input.add(v);
  EXPECT_EQ(events, (QStringList{"2@0", "4@0"}));
}

TEST_F(OperatorTest, DistinctDropsRepeatsOfThePreviousValueOnly) {
  StreamController<QString> input;
  auto sub = record(input.stream().distinct());
  // Only neighbours are compared, so the last "a" passes although an "a" was seen earlier.
  for (const char* v : {"a", "a", "b", "b", "a"}) input.add(QString::fromLatin1(v));
  EXPECT_EQ(events, (QStringList{"a@0", "b@0", "a@0"}));
}

TEST_F(OperatorTest, DistinctForgetsItsLastValueWhenRestarted) {
  StreamController<int> input;
  auto distinct = input.stream().distinct();
  { auto sub = record(distinct); input.add(1); }
  auto sub = record(distinct);
  // The same 1 passes again because the remembered value belongs to a run, and the first run ended
  // with the block above.
  input.add(1);
  EXPECT_EQ(events, (QStringList{"1@0", "1@0"}));
}

TEST_F(OperatorTest, StartWithGivesEveryNewListenerItsValueFirst) {
  StreamController<int> input;
  auto counts = input.stream().startWith(0);
  auto first = record(counts);
  input.add(5);
  // The second listener gets the fixed 0, not the latest value 5, and the first listener sees
  // nothing of it. The 6 then reaches both.
  auto second = record(counts);
  input.add(6);
  EXPECT_EQ(events, (QStringList{"0@0", "5@0", "0@0", "6@0", "6@0"}));
}

TEST_F(OperatorTest, ReplayLatestGivesLateListenersTheNewestValueOfTheRun) {
  CountingSource source;
  auto shared = source.stream.replayLatest();
  auto early = record(shared);
  source.sink.add(1);
  source.sink.add(2);
  // The late listener is handed 2 on joining, which makes the second "2@0" in the list. It joins
  // the run under way, so the source is not started again.
  auto late = record(shared);
  source.sink.add(3);
  EXPECT_EQ(events, (QStringList{"1@0", "2@0", "2@0", "3@0", "3@0"}));
  EXPECT_EQ(source.starts, 1);

  // A new run starts without a remembered value.
  early.cancel();
  // With the last listener gone the run ends and its remembered 3 is dropped.
  late.cancel();
  events.clear();
  auto again = record(shared);
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(source.starts, 2);
}

TEST_F(OperatorTest, CombineLatestWaitsForEveryInputThenEmitsOnEach) {
  StreamController<QString> rows;
  StreamController<int> count;
  auto combined = combineLatest(rows.stream(), count.stream(),
                                [](const QString& r, int c) { return QStringLiteral("%1/%2").arg(r).arg(c); });
  auto sub = record(combined);
  rows.add("r1");
  // Replaces r1 before count has a value. Only the newest value of each input is kept, so r1 never
  // appears in a result.
  rows.add("r2");
  EXPECT_TRUE(events.isEmpty());
  count.add(1);
  rows.add("r3");
  count.add(2);
  EXPECT_EQ(events, (QStringList{"r2/1@0", "r3/1@0", "r3/2@0"}));
}

TEST_F(OperatorTest, CombineLatestOfThreeAndTheStartedWithPipeline) {
  // Rows combined with a count that starts with 0, debounced: the shape of the
  // cached post lists.
  StreamController<QString> rows;
  StreamController<int> images;
  StreamController<int> flags;
  // The two started inputs have a value from the outset, so the first row alone completes a
  // combination.
  auto pipeline = combineLatest(rows.stream(), images.stream().startWith(0), flags.stream().startWith(9),
                                [](const QString& r, int i, int f) { return QStringLiteral("%1:%2:%3").arg(r).arg(i).arg(f); })
                      .debounce(50ms);
  auto sub = record(pipeline);
  rows.add("a");
  clock.advance(20ms);
  images.add(1);
  // The row at 0 yields a:0:9, due at 50. The image count at 20 replaces it with a:1:9 and
  // restarts the wait, so just one result leaves, at 70.
  clock.advance(50ms);
  EXPECT_EQ(events, QStringList{"a:1:9@70"});
}

TEST_F(OperatorTest, CombineLatestEndsWhenAllEndOrOneEndsEmpty) {
  {
    StreamController<int> a, b;
    auto sub = record(combineLatest(a.stream(), b.stream(), [](int x, int y) { return x + y; }));
    a.add(1);
    b.add(2);
    // An ended input keeps contributing its last value: the 1 from a still combines with 3 to give
    // 4. The end follows once b has closed as well.
    a.close();
    EXPECT_FALSE(events.contains("done@0"));
    b.add(3);
    b.close();
    EXPECT_EQ(events, (QStringList{"3@0", "4@0", "done@0"}));
  }
  events.clear();
  {
    StreamController<int> a, b;
    auto sub = record(combineLatest(a.stream(), b.stream(), [](int x, int y) { return x + y; }));
    a.add(1);
    // An input that ends without a value rules out any combination, so the result ends at once and
    // lets go of a, which is still open.
    b.close();
    EXPECT_EQ(events, QStringList{"done@0"});
    EXPECT_FALSE(a.hasListener());
  }
}

TEST_F(OperatorTest, CombineLatestTurnsAThrowingCombinerIntoAnError) {
  StreamController<int> a, b;
  auto sub = record(combineLatest(a.stream(), b.stream(), [](int x, int y) {
    if (y == 0) throw std::domain_error("division by zero");
    return x / y;
  }));
  a.add(6);
  b.add(0);
  // The 6 from a outlives the failed combination, so this gives 6 / 3 = 2.
  b.add(3);
  EXPECT_EQ(events, (QStringList{"error:division by zero", "2@0"}));
}

TEST_F(OperatorTest, CombineLatestListKeepsInputOrder) {
  StreamController<int> a, b, c;
  auto sub = combineLatestList(QList<Stream<int>>{a.stream(), b.stream(), c.stream()})
                 .listen([this](const QList<int>& values) {
                   QStringList parts;
                   for (int v : values) parts << QString::number(v);
                   events << parts.join(',');
                 });
  // The inputs deliver in the order c, a, b, yet the list follows their positions in the argument:
  // 1,2,3.
  c.add(3);
  a.add(1);
  EXPECT_TRUE(events.isEmpty());
  b.add(2);
  a.add(10);
  EXPECT_EQ(events, (QStringList{"1,2,3", "10,2,3"}));
}

TEST_F(OperatorTest, CombineLatestListOfNothingIsOneEmptyList) {
  int lists = 0;
  bool done = false;
  // With no inputs there is nothing to wait for: the empty list and the end both arrive within
  // listen(), as the checks right after it show. The {} leaves out the error callback.
  auto sub = combineLatestList(QList<Stream<int>>{}).listen(
      [&](const QList<int>& values) {
        EXPECT_TRUE(values.isEmpty());
        ++lists;
      },
      {}, [&] { done = true; });
  EXPECT_EQ(lists, 1);
  EXPECT_TRUE(done);
}

TEST_F(OperatorTest, SwitchMapFollowsOnlyTheLatestInnerStream) {
  StreamController<int> outer;
  CountingSource innerA, innerB;
  auto switched = outer.stream().switchMap([&](int which) { return which == 0 ? innerA.stream : innerB.stream; });
  auto sub = record(switched);
  outer.add(0);
  innerA.sink.add(1);
  // Switching stops the previous inner stream, so what its old sink sends afterwards is ignored.
  outer.add(1);
  EXPECT_FALSE(innerA.running());
  innerA.sink.add(2);  // stale
  innerB.sink.add(3);
  // The end of the outer stream does not cut off the current inner one; the result ends when
  // innerB closes too.
  outer.close();
  EXPECT_TRUE(innerB.running());
  innerB.sink.close();
  EXPECT_EQ(events, (QStringList{"1@0", "3@0", "done@0"}));
}

// The value 1 takes 100 ms, others 10 ms, so a conversion started later could finish earlier if
// they ran side by side. The exception comes after the wait, so a failing value takes its 10 ms
// too.
QCoro::Task<int> slowDouble(int value) {
  co_await sleep(std::chrono::milliseconds(value == 1 ? 100 : 10));
  if (value < 0) throw std::runtime_error("cannot convert");
  co_return value * 2;
}

TEST_F(OperatorTest, AsyncMapConvertsOneAtATimeInArrivalOrder) {
  StreamController<int> input;
  auto sub = record(input.stream().asyncMap(slowDouble));
  input.add(1);
  input.add(2);
  input.add(-1);
  // Only 1 is finished at 100. The conversion of 2 starts then and ends at 110; side by side it
  // would have come out at 10.
  clock.advance(100ms);
  EXPECT_EQ(events, QStringList{"2@100"});
  clock.advance(10ms);
  EXPECT_EQ(events, (QStringList{"2@100", "4@110"}));
  // The conversion of -1 is still under way, so the end is held back until it has failed at 120.
  input.close();
  clock.advance(10ms);
  EXPECT_EQ(events, (QStringList{"2@100", "4@110", "error:cannot convert", "done@120"}));
}

TEST_F(OperatorTest, AsyncMapDropsAConversionUnderWayWhenStopped) {
  StreamController<int> input;
  auto sub = record(input.stream().asyncMap(slowDouble));
  input.add(1);
  sub.cancel();
  // Well past the 100 ms the conversion needs, so a result that survived the cancel would show up.
  clock.advance(200ms);
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(OperatorTest, OperatorChainStopsItsSourceAndTimersWhenTheLastListenerLeaves) {
  CountingSource rows, images;
  auto pipeline = combineLatest(rows.stream.map([](int v) { return v + 1; }).distinct(),
                                images.stream.startWith(0), [](int r, int) { return r; })
                      .debounce(50ms)
                      .throttle(20ms);
  // Both recordings share one run of the whole chain, hence a single start of each source.
  auto a = record(pipeline);
  auto b = record(pipeline);
  EXPECT_EQ(rows.starts, 1);
  EXPECT_EQ(images.starts, 1);
  rows.sink.add(1);
  EXPECT_EQ(clock.pendingTimers(), 1);  // the debounce

  a.cancel();
  // One listener is left, so the chain must keep running.
  EXPECT_TRUE(rows.running());
  b.cancel();
  EXPECT_FALSE(rows.running());
  EXPECT_FALSE(images.running());
  EXPECT_EQ(clock.pendingTimers(), 0);
  clock.advance(100ms);
  EXPECT_TRUE(events.isEmpty());

  // Listening again starts everything afresh.
  auto c = record(pipeline);
  EXPECT_EQ(rows.starts, 2);
  // The same value as in the first run gets through, so distinct has forgotten it. It is mapped to
  // 2 and debounced from 100 to 150; the throttle has no window open and passes it at once.
  rows.sink.add(1);
  clock.advance(50ms);
  EXPECT_EQ(events, QStringList{"2@150"});
}

TEST_F(OperatorTest, ListenerExceptionReachesTheRootAddThroughOperators) {
  StreamController<int> input;
  auto direct = input.stream().map([](int v) { return v; }).distinct().listen([](int) {
    throw std::runtime_error("view failed");
  });
  // map turns exceptions of its own function into error events, but one thrown by a listener
  // travels back through the operators to the caller of add().
  EXPECT_THROW(input.add(1), std::runtime_error);
  // Needed before the next part: this listener would otherwise throw from add(2) as well.
  direct.cancel();

  // Behind a debounce the value leaves from a timer: the fake clock throws it.
  auto delayed = input.stream().debounce(10ms).listen([](int) { throw std::runtime_error("late failure"); });
  EXPECT_NO_THROW(input.add(2));
  EXPECT_THROW(clock.advance(10ms), std::runtime_error);
}

// The stream is taken by value so that the coroutine frame owns it; callers pass temporaries that
// are gone once the call returns. The results are written through pointers, so their targets must
// outlive the task.
QCoro::Task<void> takeFirst(Stream<int> stream, std::optional<int>* value, QString* error) {
  try {
    *value = co_await first(std::move(stream));
  } catch (...) {
    *error = errorText(std::current_exception());
  }
}

TEST_F(OperatorTest, FirstAwaitsTheFirstValueAndStopsListening) {
  CountingSource source;
  std::optional<int> value;
  QString error;
  auto task = takeFirst(source.stream, &value, &error);
  EXPECT_FALSE(value);
  // Resumes the waiting coroutine within add(), so the result can be checked on the next line
  // without an event loop.
  source.sink.add(4);
  EXPECT_EQ(value, 4);
  EXPECT_FALSE(source.running());
  EXPECT_TRUE(task.isReady());
}

TEST_F(OperatorTest, FirstTakesAValueGivenWhileListening) {
  StreamController<int> input;
  std::optional<int> value;
  QString error;
  // startWith delivers 3 while first() is still subscribing, so the task is complete when the call
  // returns.
  auto task = takeFirst(input.stream().startWith(3), &value, &error);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(task.isReady());
  EXPECT_FALSE(input.hasListener());
}

TEST_F(OperatorTest, FirstThrowsOnAnErrorOrAnEndWithoutValue) {
  {
    StreamController<int> input;
    std::optional<int> value;
    QString error;
    auto task = takeFirst(input.stream(), &value, &error);
    input.addError(std::make_exception_ptr(std::runtime_error("query failed")));
    EXPECT_EQ(error, "query failed");
    EXPECT_FALSE(input.hasListener());
  }
  {
    StreamController<int> input;
    std::optional<int> value;
    QString error;
    auto task = takeFirst(input.stream(), &value, &error);
    // An end without a value is reported as an exception of its own type, which tells it apart
    // from a failure of the stream.
    input.close();
    EXPECT_EQ(error, StreamEndedError().what());
    EXPECT_FALSE(value);
  }
}

}  // namespace
}  // namespace quorvel::core
