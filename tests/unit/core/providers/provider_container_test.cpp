/*
 * Exercises the provider container from first read to disposal: caching, rebuilding, retrying,
 * overriding and cleaning up. The providers are namespace constants that serve as recipes and
 * keys, while their state belongs to the container of each test. Rebuilds and disposals wait for
 * the event loop, so tests call settleContainer() before checking them, whereas a notifier's state
 * change reaches listeners at once. Retries, sleeps and timed keep-alives follow the current
 * clock, which those tests replace with a fake one. Global counters record how often the recipes
 * and their hooks ran.
 */
#include "core/async/fake_clock.h"
#include "core/providers/providers.h"
#include "core/reactive/stream_controller.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

using namespace quorvel::core;

namespace {

// Records what the container tells its observers.
class RecordingObserver : public ProviderObserver {
 public:
  // Opts in to the value texts that the add and update lines below are built from.
  bool wantsValues() const override { return true; }
  void didAddProvider(const ProviderBase& p, const QString& value) override {
    lines << "add " + p.toString() + " " + value;
  }
  void didUpdateProvider(const ProviderBase& p, const QString& prev, const QString& next) override {
    lines << "update " + p.toString() + " " + prev + " -> " + next;
  }
  void didDisposeProvider(const ProviderBase& p) override { lines << "dispose " + p.toString(); }
  void providerDidFail(const ProviderBase& p, std::exception_ptr e, const StackTrace&) override {
    lines << "fail " + p.toString() + " " + errorText(e);
  }
  QStringList lines;
};

// Several passes, because one disposal can lead to the next: when the label goes, the counter it
// watched loses its last listener.
void settleContainer() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

int builds = 0;
int cleanUps = 0;

class CounterNotifier : public Notifier<int> {
 public:
  int build() override { return 0; }
  void increment() { setState(state() + 1); }
  void set(int v) { setState(v); }
};
const NotifierProvider<CounterNotifier> counterProvider("counterProvider");

// Counts builds and clean-ups, and depends on the counter through watch(), so a change of the
// counter makes this label stale.
const Provider<QString> labelProvider("labelProvider", [](const Ref& ref) {
  ++builds;
  ref.onDispose([] { ++cleanUps; });
  return QStringLiteral("count %1").arg(ref.watch(counterProvider));
});

const Provider<int> keptProvider("keptProvider", [](const Ref&) { ++builds; return 7; },
                                 {.keepAlive = true});

class Fixture : public ::testing::Test {
 protected:
  // The counters are globals that outlive a test, so they start from zero here. The ones declared
  // further down are reset by the tests that use them.
  void SetUp() override {
    builds = 0;
    cleanUps = 0;
  }
};

}  // namespace

using ProviderContainerTest = Fixture;

TEST_F(ProviderContainerTest, CreatesOnFirstReadAndDisposesWhenUnwatched) {
  auto observer = std::make_shared<RecordingObserver>();
  ProviderContainer container({observer});
  // Asking whether a provider exists must not create it, which the build count of 1 after the read
  // confirms.
  EXPECT_FALSE(container.exists(labelProvider));
  EXPECT_EQ(container.read(labelProvider), "count 0");
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(container.exists(labelProvider));
  settleContainer();
  // Nothing listened: both the label and the counter it watched are gone.
  EXPECT_FALSE(container.exists(labelProvider));
  EXPECT_FALSE(container.exists(counterProvider));
  EXPECT_EQ(cleanUps, 1);
  EXPECT_TRUE(observer->lines.contains("dispose labelProvider"));
  EXPECT_TRUE(observer->lines.contains("dispose counterProvider"));
  // The next read starts again from the initial value.
  EXPECT_EQ(container.read(labelProvider), "count 0");
  EXPECT_EQ(builds, 2);
}

TEST_F(ProviderContainerTest, KeptAliveProvidersSurviveWithoutListeners) {
  ProviderContainer container;
  EXPECT_EQ(container.read(keptProvider), 7);
  settleContainer();
  EXPECT_TRUE(container.exists(keptProvider));
  // Served from the kept state: the recipe has still run just once.
  EXPECT_EQ(container.read(keptProvider), 7);
  EXPECT_EQ(builds, 1);
}

TEST_F(ProviderContainerTest, WatchersRebuildOnChangeAndCleanUpFirst) {
  ProviderContainer container;
  QStringList seen;
  // The listener is told of changes, not of the value present when it subscribes, so "count 0"
  // never appears in seen.
  auto sub = container.listen(labelProvider, [&](const QString*, const QString& next) { seen << next; });
  container.notifier(counterProvider).increment();
  EXPECT_EQ(builds, 1) << "rebuilds are batched onto the event loop";
  settleContainer();
  EXPECT_EQ(builds, 2);
  // The first build's onDispose hook ran as part of the rebuild, not when the provider itself was
  // disposed.
  EXPECT_EQ(cleanUps, 1);
  EXPECT_EQ(seen, QStringList{"count 1"});
  // A read in between sees the fresh value at once.
  container.notifier(counterProvider).increment();
  // The rebuild is still queued at this point. The read carries it out early instead of returning
  // the outdated "count 1".
  EXPECT_EQ(container.read(labelProvider), "count 2");
  sub.close();
  settleContainer();
  EXPECT_FALSE(container.exists(labelProvider));
  EXPECT_FALSE(container.exists(counterProvider));
}

TEST_F(ProviderContainerTest, EqualStatesNotifyNobody) {
  auto observer = std::make_shared<RecordingObserver>();
  ProviderContainer container({observer});
  int calls = 0;
  auto sub = container.listen(counterProvider, [&](const int* prev, const int& next) {
    ++calls;
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(*prev + 1, next);
  });
  // The state is already 0, so neither listeners nor observers hear of this write. The same goes
  // for the second set(1) below.
  container.notifier(counterProvider).set(0);
  EXPECT_EQ(calls, 0);
  container.notifier(counterProvider).set(1);
  container.notifier(counterProvider).set(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(observer->lines.filter("update").size(), 1);
  EXPECT_TRUE(observer->lines.contains("update counterProvider 0 -> 1"));
}

namespace {
class KeyedCounter : public Notifier<int> {
 public:
  explicit KeyedCounter(QString key) : key_(std::move(key)) {}
  int build() override { return 0; }
  void increment() { setState(state() + 1); }

 private:
  QString key_;
};
// A family makes one provider per argument, and that argument is also passed to the notifier's
// constructor.
const auto countFamily = notifierProviderFamily<QString, KeyedCounter>("countProvider");
const auto lengthFamily = providerFamily<QList<int>, int>(
    "lengthProvider", [](const Ref&, const QList<int>& list) { return static_cast<int>(list.size()); });
}  // namespace

TEST_F(ProviderContainerTest, FamilyMembersAreEqualByArgument) {
  // Compares addresses: equal arguments must give the very same provider object, so that separate
  // calls reach the same state.
  EXPECT_EQ(&countFamily(QStringLiteral("a")), &countFamily(QString("a")));
  EXPECT_NE(&countFamily(QStringLiteral("a")), &countFamily(QStringLiteral("b")));
  EXPECT_EQ(&lengthFamily({1, 2}), &lengthFamily(QList<int>{1, 2}));
  // The order of the elements is part of the key, so {1, 2} and {2, 1} are different members.
  EXPECT_NE(&lengthFamily({1, 2}), &lengthFamily({2, 1}));
  EXPECT_EQ(countFamily(QStringLiteral("post_actions_9")).toString(), "countProvider(post_actions_9)");

  ProviderContainer container;
  auto a = container.listen(countFamily("a"), [](const int*, const int&) {});
  container.notifier(countFamily("a")).increment();
  EXPECT_EQ(container.read(countFamily("a")), 1);
  // Incrementing "a" leaves "b" at its own initial 0.
  EXPECT_EQ(container.read(countFamily("b")), 0);
  EXPECT_EQ(container.read(lengthFamily({4, 5, 6})), 3);
}

namespace {
int attempts = 0;
// Fails on attempts one and two and succeeds on the third, so a test sees two retries with
// different delays.
const Provider<int> flakyProvider("flakyProvider", [](const Ref&) -> int {
  if (++attempts < 3) throw std::runtime_error("offline");
  return 5;
});
// Throws a ProgrammingError, which the container does not retry, unlike the runtime_error of its
// neighbours.
const Provider<int> brokenProvider("brokenProvider", [](const Ref&) -> int {
  ++attempts;
  throw ProgrammingError("bad call");
});
const Provider<int> noRetryProvider(
    "noRetryProvider", [](const Ref&) -> int {
      ++attempts;
      throw std::runtime_error("down");
    },
    {.retry = false});
const Provider<int> alwaysFailingProvider("alwaysFailingProvider", [](const Ref&) -> int {
  ++attempts;
  throw std::runtime_error("down");
});
}  // namespace

TEST_F(ProviderContainerTest, FailedCreationIsRetriedWithGrowingDelays) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  auto observer = std::make_shared<RecordingObserver>();
  ProviderContainer container({observer});
  attempts = 0;
  std::vector<int> values;
  // Listening makes the first attempt and does not throw. The failure surfaces in the read below,
  // which rethrows it without a new attempt.
  auto sub = container.listen(flakyProvider, [&](const int*, const int& v) { values.push_back(v); });
  EXPECT_THROW(container.read(flakyProvider), std::runtime_error);
  EXPECT_EQ(attempts, 1);
  // The first retry is due after 200 ms, so 199 must not trigger it. The second follows 400 ms
  // after that one.
  fake.advance(std::chrono::milliseconds(199));
  EXPECT_EQ(attempts, 1);
  fake.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(attempts, 2);
  fake.advance(std::chrono::milliseconds(399));
  EXPECT_EQ(attempts, 2) << "the second retry waits 400 ms";
  fake.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(container.read(flakyProvider), 5);
  // The listener hears of the success alone, while the observer is told of both failures.
  EXPECT_EQ(values, std::vector<int>{5});
  EXPECT_EQ(observer->lines.filter("fail flakyProvider offline").size(), 2);
}

TEST_F(ProviderContainerTest, RetriesStopAfterTenAndSkipProgrammingErrorsAndOptOuts) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  const struct {
    // Eleven attempts are the first build plus ten retries. The other two providers stop after the
    // first build.
    const Provider<int>* provider;
    int expectedAttempts;
  } cases[] = {{&alwaysFailingProvider, 11}, {&brokenProvider, 1}, {&noRetryProvider, 1}};
  for (const auto& c : cases) {
    attempts = 0;
    // The subscription keeps the provider alive through its retries and is closed at the end of
    // each round.
    auto sub = container.listen(*c.provider, [](const int*, const int&) {});
    fake.advance(std::chrono::minutes(5));
    EXPECT_EQ(attempts, c.expectedAttempts) << c.provider->name().toStdString();
  }
}

namespace {
const Provider<int> briefProvider("briefProvider", [](const Ref& ref) {
  ref.keepAliveFor(std::chrono::hours(1));
  return 1;
});
}

TEST_F(ProviderContainerTest, KeepAliveForALimitedTime) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  // A plain read with no listener, so nothing but keepAliveFor() holds the provider through the
  // settling that follows.
  container.read(briefProvider);
  settleContainer();
  EXPECT_TRUE(container.exists(briefProvider));
  fake.advance(std::chrono::minutes(59));
  settleContainer();
  EXPECT_TRUE(container.exists(briefProvider));
  // Completes the hour: 59 minutes were not enough, and the sixtieth lets the provider go.
  fake.advance(std::chrono::minutes(1));
  settleContainer();
  EXPECT_FALSE(container.exists(briefProvider));
  EXPECT_EQ(fake.pendingTimers(), 0);
}

namespace {
int cancels = 0;
int resumes = 0;
const Provider<int> hookedProvider("hookedProvider", [](const Ref& ref) {
  ++builds;
  // These hooks belong to one build, so a rebuild registers them afresh and the earlier ones are
  // dropped.
  ref.onCancel([] { ++cancels; });
  ref.onResume([] { ++resumes; });
  return ref.watch(counterProvider);
});
const Provider<int> hookedWatcherProvider("hookedWatcherProvider",
                                          [](const Ref& ref) { return ref.watch(hookedProvider) + 1; });
}  // namespace

TEST_F(ProviderContainerTest, TheLastListenerLeavingAndOneComingBackAreReported) {
  cancels = 0;
  resumes = 0;
  ProviderContainer container;
  auto keep = container.listen(hookedProvider, [](const int*, const int&) {});
  auto second = container.listen(hookedProvider, [](const int*, const int&) {});
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(resumes, 1) << "from none to some, the first listener too";
  second.close();
  EXPECT_EQ(cancels, 0) << "one listener is left";
  // This is the last listener, so the cancel hook runs at once, while the disposal itself waits
  // for the event loop.
  keep.close();
  EXPECT_EQ(cancels, 1);
  // Back before the disposal ran: no new build, the hook says so.
  keep = container.listen(hookedProvider, [](const int*, const int&) {});
  EXPECT_EQ(resumes, 2);
  EXPECT_EQ(builds, 1);
  keep.close();
  EXPECT_EQ(cancels, 2);
  // A watching provider counts as a listener too.
  auto watcher = container.listen(hookedWatcherProvider, [](const int*, const int&) {});
  // The provider was not disposed in between, because nothing has settled since the last close, so
  // this counts as a resume of the same build.
  EXPECT_EQ(resumes, 3);
  watcher.close();
  settleContainer();
  EXPECT_EQ(cancels, 3) << "the watcher went with its own last listener";
  EXPECT_FALSE(container.exists(hookedProvider));

  // A rebuild forgets the hooks of the build before: each change is told once.
  keep = container.listen(hookedProvider, [](const int*, const int&) {});
  container.notifier(counterProvider).increment();
  settleContainer();
  // The first build was disposed above, listening again made the second, and the increment caused
  // the third.
  EXPECT_EQ(builds, 3);
  cancels = 0;
  keep.close();
  // Had the hooks of the second build survived the rebuild, this would be 2.
  EXPECT_EQ(cancels, 1);
  settleContainer();
  EXPECT_FALSE(container.exists(hookedProvider));
}

namespace {
class AsyncCounter : public AsyncNotifier<int> {
 public:
  QCoro::Task<int> build() override {
    co_await sleep(std::chrono::milliseconds(100));
    co_return 10;
  }
  // Reads the current data, so it may be called only once the build has delivered its 10.
  void bump() { setData(state().value() + 1); }
};
const AsyncNotifierProvider<AsyncCounter> asyncCounterProvider("asyncCounterProvider");

int staleCompletions = 0;
// Takes the Ref by value so that it lives in the coroutine frame and can still be asked mounted()
// after the sleep.
const FutureProvider<QString> greetingProvider("greetingProvider", [](Ref ref) -> QCoro::Task<QString> {
  // Watched before the first suspension, so a change of the counter during the sleep already
  // triggers a rebuild.
  const int base = ref.watch(counterProvider);
  co_await sleep(std::chrono::milliseconds(50));
  if (!ref.mounted()) ++staleCompletions;
  co_return QStringLiteral("hello %1").arg(base);
});
}  // namespace

TEST_F(ProviderContainerTest, AsyncProvidersLoadThenHoldData) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  auto sub = container.listen(asyncCounterProvider, [](const AsyncValue<int>*, const AsyncValue<int>&) {});
  EXPECT_TRUE(container.read(asyncCounterProvider).isLoading());
  // Exactly the sleep inside build(): the state turns from loading to data within this step.
  fake.advance(std::chrono::milliseconds(100));
  const auto value = container.read(asyncCounterProvider);
  ASSERT_TRUE(value.hasValue());
  EXPECT_EQ(value.value(), 10);
  container.notifier(asyncCounterProvider).bump();
  EXPECT_EQ(container.read(asyncCounterProvider).value(), 11);
}

TEST_F(ProviderContainerTest, AStaleAsyncBuildDoesNotOverwriteTheNewOne) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  staleCompletions = 0;
  auto sub = container.listen(greetingProvider, [](const auto*, const auto&) {});
  fake.advance(std::chrono::milliseconds(10));
  container.notifier(counterProvider).set(3);
  settleContainer();  // rebuilds while the first build still waits
  // The first build ends at 50 ms and the second, started at 10, at 60. Both finish in this step,
  // but the first finds its Ref unmounted and its "hello 0" is discarded.
  fake.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(staleCompletions, 1);
  EXPECT_EQ(container.read(greetingProvider).value(), "hello 3");
}

namespace {
// A coroutine keeps its parameters in its frame; a capturing lambda called in
// place would leave its captures behind at the first suspension.
QCoro::Task<void> storeFuture(ProviderContainer& container, std::optional<int>& result) {
  result = co_await container.future(asyncCounterProvider);
}

QCoro::Task<void> storeFutureError(ProviderContainer& container, std::exception_ptr& error) {
  try {
    co_await container.future(asyncCounterProvider);
  } catch (...) {
    error = std::current_exception();
  }
}
}  // namespace

TEST_F(ProviderContainerTest, FutureAwaitsDataWithoutAListener) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  std::optional<int> result;
  // No listen() here: the pending future alone must keep the provider from being disposed while it
  // loads.
  auto task = storeFuture(container, result);
  settleContainer();
  EXPECT_TRUE(container.exists(asyncCounterProvider)) << "the awaiting read keeps the provider alive";
  fake.advance(std::chrono::milliseconds(100));
  settleContainer();
  EXPECT_EQ(result, 10);
}

TEST_F(ProviderContainerTest, FutureFailsWhenTheContainerIsDisposedFirst) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  std::exception_ptr error;
  // Declared outside the block so that the task outlives the container and can be checked for
  // completion afterwards.
  std::optional<QCoro::Task<void>> task;
  {
    ProviderContainer container;
    task.emplace(storeFutureError(container, error));
    settleContainer();
    ASSERT_FALSE(error);
  }
  ASSERT_TRUE(error) << "the wait ends with its container";
  EXPECT_THROW(std::rethrow_exception(error), Cancelled);
  EXPECT_TRUE(task->isReady());
}

namespace {
// Declared ahead because cycleA's recipe names cycleB before its definition. The recipes run only
// when read, after both constants exist.
extern const Provider<int> cycleB;
const Provider<int> cycleA("cycleA", [](const Ref& ref) { return ref.watch(cycleB) + 1; });
const Provider<int> cycleB("cycleB", [](const Ref& ref) { return ref.watch(cycleA) + 1; });
}  // namespace

TEST_F(ProviderContainerTest, CircularDependenciesAreReported) {
  ProviderContainer container;
  EXPECT_THROW(container.read(cycleA), ProgrammingError);
}

TEST_F(ProviderContainerTest, ObserverSeesAddUpdateDisposeInOrder) {
  auto observer = std::make_shared<RecordingObserver>();
  {
    ProviderContainer container({observer});
    auto sub = container.listen(counterProvider, [](const int*, const int&) {});
    // The update is reported without settling. Leaving the block then closes the subscription and
    // destroys the container, which disposes the provider without help from the event loop.
    container.notifier(counterProvider).increment();
  }
  EXPECT_EQ(observer->lines, (QStringList{"add counterProvider 0", "update counterProvider 0 -> 1",
                                          "dispose counterProvider"}));
}

namespace {
class EagerNotifier : public Notifier<int> {
 public:
  int build() override {
    // A write during a build is deferred until the build is over.
    setState(99);
    return 1;
  }
};
// Kept alive because settling would otherwise dispose the unwatched provider, and the second read
// would build it again and return 1 instead of 99.
const NotifierProvider<EagerNotifier> eagerProvider("eagerProvider", {.keepAlive = true});
}  // namespace

TEST_F(ProviderContainerTest, WritesInsideABuildAreDeferred) {
  ProviderContainer container;
  // The build's return value comes first. The deferred 99 replaces it once the event loop runs.
  EXPECT_EQ(container.read(eagerProvider), 1);
  settleContainer();
  EXPECT_EQ(container.read(eagerProvider), 99);
}

TEST_F(ProviderContainerTest, OverridesReplaceTheRecipe) {
  // The override supplies the value directly, so the recipe never runs and the build count stays
  // at 0.
  ProviderContainer container({}, {keptProvider.overrideWithValue(3)});
  EXPECT_EQ(container.read(keptProvider), 3);
  EXPECT_EQ(builds, 0);
}

namespace {
int upstreamAttempts = 0;
const Provider<int> recoveringProvider("recoveringProvider", [](const Ref&) -> int {
  if (++upstreamAttempts == 1) throw std::runtime_error("not yet");
  return 2;
});
// Does not retry by itself, so its recovery can come only from watching the provider that failed.
const Provider<int> doubledProvider(
    "doubledProvider", [](const Ref& ref) { return ref.watch(recoveringProvider) * 2; },
    {.retry = false});
}  // namespace

TEST_F(ProviderContainerTest, AWatcherOfAFailedProviderRebuildsWhenItRecovers) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  upstreamAttempts = 0;
  std::vector<int> values;
  auto sub = container.listen(doubledProvider, [&](const int*, const int& v) { values.push_back(v); });
  EXPECT_THROW(container.read(doubledProvider), std::runtime_error);
  // The upstream's first retry succeeds with 2, which marks the watcher for a rebuild. Settling
  // runs it and yields 2 * 2 = 4.
  fake.advance(std::chrono::milliseconds(200));
  settleContainer();
  EXPECT_EQ(container.read(doubledProvider), 4);
  EXPECT_EQ(values, std::vector<int>{4});
}

namespace {
// The provider is a global constant, so its recipe finds the test's controller through this
// pointer. It must be set before the provider is first used.
StreamController<int>* feed = nullptr;
const StreamProvider<int> feedProvider("feedProvider", [](const Ref&) { return feed->stream(); });
}  // namespace

TEST_F(ProviderContainerTest, StreamProvidersFollowTheStreamAndCancelOnDispose) {
  // Declared before the container so that it is destroyed after it and the stream outlives its
  // subscriber.
  StreamController<int> controller;
  feed = &controller;
  ProviderContainer container;
  std::vector<int> seen;
  auto sub = container.listen(feedProvider, [&](const AsyncValue<int>*, const AsyncValue<int>& v) {
    // Filters by kind because an error state still carries the last value, here 2, which must not
    // be recorded again.
    if (v.kind() == AsyncValue<int>::Kind::data) seen.push_back(v.value());
  });
  EXPECT_TRUE(container.read(feedProvider).isLoading());
  EXPECT_TRUE(controller.hasListener());
  controller.add(1);
  controller.add(2);
  controller.addError(std::make_exception_ptr(std::runtime_error("read failed")));
  const auto failed = container.read(feedProvider);
  EXPECT_TRUE(failed.hasError());
  EXPECT_EQ(failed.valueOrNull(), 2) << "an error keeps the last data";
  // The error did not end the subscription: later data still arrives.
  controller.add(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  sub.close();
  settleContainer();
  EXPECT_FALSE(container.exists(feedProvider));
  EXPECT_FALSE(controller.hasListener()) << "disposal cancels the stream";
  feed = nullptr;
}
