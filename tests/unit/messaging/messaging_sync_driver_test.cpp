// When the sync driver syncs and what link state it shows, on the fake clock.

#include "core/async/clock.h"
#include "core/async/fake_clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/services/messaging_live.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// The fixture builds the driver with hooks that only count and record, so a test sees a sync by
// its counter and a link change by the list. Time moves only through advance().
class SyncDriverTest : public ::testing::Test {
 protected:
  std::unique_ptr<MessagingSyncDriver> make(bool available, bool connected,
                                            AppLifecycle lifecycle = AppLifecycle::resumed) {
    MessagingSyncDriver::Hooks hooks;
    hooks.syncOnce = [this]() -> QCoro::Task<MessagingSyncResult> {
      // Counted on entry, before any wait, so a sync that is still running already shows in the
      // counter.
      ++syncs;
      // With the default of zero there is no wait at all, and a sync can finish without the clock
      // being moved.
      if (syncTime > 0ms) co_await core::sleep(syncTime);
      // The failure stays set, so further syncs fail as well until a test puts it back to nullptr.
      if (failure) std::rethrow_exception(failure);
      co_return MessagingSyncResult{};
    };
    hooks.publishResult = [this](const MessagingSyncResult&) { ++published; };
    hooks.publishLink = [this](MessagingLinkState s) { links.append(s); };
    return std::make_unique<MessagingSyncDriver>(hooks, available, connected, lifecycle);
  }
  // The clock moves first and the pending Qt events run after it, so work that the step queued is
  // done before the test looks at the counters.
  void advance(std::chrono::milliseconds step) {
    clock.advance(step);
    QCoreApplication::processEvents();
  }

  core::FakeClock clock;
  // Declared after the clock, so the override is taken down before the clock it points to.
  core::ScopedClockOverride use{clock};
  int syncs = 0;
  int published = 0;
  QList<MessagingLinkState> links;
  std::exception_ptr failure;
  // How long one sync takes on the clock.
  std::chrono::milliseconds syncTime{0};
};

TEST_F(SyncDriverTest, PollsEvery180SecondsWhenConnectedAnd25SecondsOtherwise) {
  auto driver = make(true, true);
  EXPECT_EQ(driver->pollInterval(), 180s);
  advance(179s);
  EXPECT_EQ(syncs, 0);
  advance(1s);
  EXPECT_EQ(syncs, 1);
  // The link drops: the running poll starts again with 25 s.
  driver->setRealtimeConnected(false);
  EXPECT_EQ(driver->pollInterval(), 25s);
  // Counted from the drop, not from the last 25 s mark of an older poll: 24 s bring nothing, the
  // 25th second brings the sync.
  advance(24s);
  EXPECT_EQ(syncs, 1);
  advance(1s);
  EXPECT_EQ(syncs, 2);
  advance(25s);
  EXPECT_EQ(syncs, 3);
  // Back: one sync at once, then 180 s.
  driver->setRealtimeConnected(true);
  EXPECT_EQ(syncs, 4);
  advance(179s);
  EXPECT_EQ(syncs, 4);
  advance(1s);
  EXPECT_EQ(syncs, 5);
  // No polling in the background; back in the foreground syncs at once.
  driver->setLifecycle(AppLifecycle::hidden);
  // More than two intervals of 180 s, so a poll left running would have been counted.
  advance(400s);
  EXPECT_EQ(syncs, 5);
  driver->setLifecycle(AppLifecycle::resumed);
  EXPECT_EQ(syncs, 6);
  driver->setLifecycle(AppLifecycle::inactive);
  driver->setLifecycle(AppLifecycle::resumed);
  // Only the return from hidden syncs; a pass through inactive leaves the count at 6.
  EXPECT_EQ(syncs, 6);
  // No sync failed here, so results published and syncs started are equal.
  EXPECT_EQ(published, 6);
}

TEST_F(SyncDriverTest, ConnectingShowsAfterFiveSecondsUnreachableOnATimeOutNeverOnA500) {
  auto driver = make(true, false);
  EXPECT_EQ(driver->linkState(), MessagingLinkState::live);
  advance(4999ms);
  EXPECT_EQ(driver->linkState(), MessagingLinkState::live);
  advance(1ms);
  EXPECT_EQ(driver->linkState(), MessagingLinkState::connecting);
  // Back within the grace: never connecting.
  driver->setRealtimeConnected(true);
  EXPECT_EQ(driver->linkState(), MessagingLinkState::live);
  driver->setRealtimeConnected(false);
  // Three seconds are less than the five of the grace. The ten seconds after the return would
  // bring out a timer that had not been stopped.
  advance(3s);
  driver->setRealtimeConnected(true);
  advance(10s);
  // The two entries come from the first drop and its return. The second drop adds none, and the
  // live state at the start is not published.
  EXPECT_EQ(links, (QList<MessagingLinkState>{MessagingLinkState::connecting, MessagingLinkState::live}));

  failure = std::make_exception_ptr(core::RequestError(core::RequestError::Kind::badResponse, {}, QStringLiteral("500")));
  // waitFor rethrows what a task throws, so this also asks that syncNow keeps the failure to
  // itself and shows it only through the link state.
  QCoro::waitFor(driver->syncNow());
  EXPECT_EQ(driver->linkState(), MessagingLinkState::live);
  failure = std::make_exception_ptr(MessagingTimeoutError());
  QCoro::waitFor(driver->syncNow());
  EXPECT_EQ(driver->linkState(), MessagingLinkState::unreachable);
  failure = std::make_exception_ptr(core::RequestError(core::RequestError::Kind::connection, {}, QStringLiteral("refused")));
  QCoro::waitFor(driver->syncNow());
  EXPECT_EQ(driver->linkState(), MessagingLinkState::unreachable);
  failure = nullptr;
  QCoro::waitFor(driver->syncNow());
  EXPECT_EQ(driver->linkState(), MessagingLinkState::live);
}

TEST_F(SyncDriverTest, WithoutRealtimeTheLinkNeverShowsConnecting) {
  auto driver = make(false, false);
  advance(60s);
  EXPECT_EQ(driver->linkState(), MessagingLinkState::live);
  // Not even live is published, since the state did not change.
  EXPECT_TRUE(links.isEmpty());
}

TEST_F(SyncDriverTest, FiveActivityEventsWithin300MsGiveOneSync300MsAfterTheLast) {
  auto driver = make(true, true);
  MessagingUserChannel channel(nullptr, QStringLiteral("me"), [&] { driver->syncSoon(); },
                               [](QString) -> QCoro::Task<void> { co_return; }, false);
  const ReverbChannelEvent activity{QStringLiteral("thread.activity"),
                                    QVariantMap{{"kind", "message"}, {"thread_id", "t1"}}, std::nullopt};
  // The events come at 0, 60, 120, 180 and 240 ms, and the clock stands at 300 ms after the loop.
  // The last one sets the sync for 540 ms: 239 ms more reach 539, and 1 ms more starts it.
  for (int i = 0; i < 5; ++i) {
    channel.handle(activity);
    advance(60ms);
  }
  // 300 ms have passed since the first event, so each event must have started the wait again.
  EXPECT_EQ(syncs, 0);
  advance(239ms);
  EXPECT_EQ(syncs, 0);
  advance(1ms);
  EXPECT_EQ(syncs, 1);
  advance(5s);
  EXPECT_EQ(syncs, 1);
  // Other events start nothing.
  channel.handle(ReverbChannelEvent{QStringLiteral("something.else"), {}, std::nullopt});
  advance(1s);
  EXPECT_EQ(syncs, 1);
}

TEST_F(SyncDriverTest, NetworkBackAfterOfflineSyncsOnce) {
  auto driver = make(false, false);
  bool offline = false;
  // The caller keeps the offline flag and the driver updates it by reference. It is false here, so
  // wifi is no return and starts no sync.
  driver->onConnectivity(core::ConnectivityResult::wifi, offline);
  EXPECT_EQ(syncs, 0);
  driver->onConnectivity(core::ConnectivityResult::none, offline);
  EXPECT_TRUE(offline);
  driver->onConnectivity(core::ConnectivityResult::wifi, offline);
  EXPECT_EQ(syncs, 1);
}

// A page may still hold the driver after its provider went (with the
// container behind the hooks): what the running sync brings is not
// published, the poll stops, and a further call starts nothing.
TEST_F(SyncDriverTest, ADisposedDriverPublishesNothingOfTheSyncStillRunningAndSyncsNoMore) {
  std::shared_ptr<MessagingSyncDriver> driver = make(true, true);
  // Set after make(), which works because the hook reads the member when a sync starts.
  syncTime = 2s;
  core::unawaited(driver->syncNow(), QStringLiteral("sync: "));
  EXPECT_EQ(syncs, 1);
  advance(1s);
  // Disposed after one of the sync's two seconds; the next step lets the sync finish with nobody
  // to publish to.
  driver->dispose();
  EXPECT_TRUE(driver->disposed());
  advance(1s);
  EXPECT_EQ(published, 0);
  core::unawaited(driver->syncNow(), QStringLiteral("sync: "));
  advance(400s);
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(published, 0);
  EXPECT_FALSE(driver->polling());
}

TEST(RefreshCoalescer, ARefreshAskedForWhileOneRunsRunsOnceMoreAfterIt) {
  int runs = 0;
  struct Gate {
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();
  // The gate is held by shared pointer, in the callback as well as in the test, and the callback
  // looks at it again every 10 ms of fake time.
  EnvelopeRefreshCoalescer coalescer([&runs, gate](QString) -> QCoro::Task<void> {
    ++runs;
    while (!gate->open) co_await core::sleep(10ms);
  });
  core::FakeClock clock;
  core::ScopedClockOverride use(clock);
  auto first = coalescer.run(QStringLiteral("t"));
  auto second = coalescer.run(QStringLiteral("t"));
  auto third = coalescer.run(QStringLiteral("t"));
  // The second and third calls arrive during the first run and share one further run, so three
  // calls end in two runs.
  EXPECT_EQ(runs, 1);
  gate->open = true;
  // This step ends the sleep of the first run, which then finds the gate open. The follow-up run
  // finds it open from the start and does not sleep.
  clock.advance(10ms);
  clock.advance(10ms);
  EXPECT_EQ(runs, 2);
  QCoro::waitFor(std::move(first));
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace quorvel::testing
