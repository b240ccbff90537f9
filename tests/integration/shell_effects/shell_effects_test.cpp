/*
 * Tests what the shell's effects do outside the update offer: sending queued views and watch
 * events, passing on window size and locale, refreshing when the app returns to the foreground,
 * and adopting a stored user. Queue tests write rows to the database, whose count streams reach
 * the effects, which send once a count has been unchanged for five seconds of the test clock.
 * Because the database works in real time, a test awaits the new count before it advances the
 * clock. Foreground tests call onAppResumed directly and read the recorded feature calls, whose
 * order matters.
 */
#include "ui/dashboard/shell_fixture.h"

#include "core/log/log.h"
#include "data/api/token_notifier.h"
#include "env/app_state_providers.h"
#include "data/services/auth_service.h"
#include "data/database/news_dao.h"
#include "data/database/support_dao.h"
#include "data/database/user_profile_dao.h"
#include "data/models/view_model.h"
#include "data/services/video_watch_event_service.h"
#include "devserver/auth_routes.h"
#include "shell/dashboard/app_shell_effects.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Builds the effects once the scope exists and releases them before the scope goes. Tests may
// reset and rebuild them to control what happened before they started.
class ShellEffectsTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    effects = std::make_unique<AppShellEffects>(*scope);
  }
  void TearDown() override {
    effects.reset();
    ShellFixture::TearDown();
  }
  std::unique_ptr<AppShellEffects> effects;
};

// Signed in against the local backend, so that the queues can be sent.
class QueueShellEffectsTest : public ShellEffectsTest {
 protected:
  void SetUp() override {
    // The sign-in below needs these routes, so they are installed before anything else is set up.
    devserver::installAuthRoutes(server);
    ShellEffectsTest::SetUp();
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    settle();
    // The queue counts as the database reports them, listened to after the
    // shell's (the signed-in token rebuilt its services), so a change seen
    // here has reached the shell's debounce too.
    viewCount = container->read(supportDaoProvider)->watchViewRowCount().listen([this](const int& n) { views = n; });
    eventCount =
        container->read(supportDaoProvider)->countVideoWatchEvents().listen([this](const int& n) { events = n; });
    // Both counts start at -1, so reaching 0 shows that each stream has delivered its first value
    // and is not merely at its initial one.
    ASSERT_TRUE(waitUntil([&] { return views == 0 && events == 0; }));
  }
  void TearDown() override {
    // The listeners write to members of this object, so they end before the teardown of the
    // effects and the database can cause another count.
    viewCount.cancel();
    eventCount.cancel();
    ShellEffectsTest::TearDown();
  }
  void queueView(const QString& postId) {
    wait(container->read(newsDaoProvider)
             ->upsertViewRow(queuedPostViewRow(postId, QStringLiteral("1.1.9"), QDateTime::currentDateTimeUtc())));
  }
  // Counts requests that arrived, whatever their answer, so a send that failed is included.
  qsizetype sent(const QString& path) { return server.requestLog().matching("POST", path).size(); }

  int views = -1;
  int events = -1;
  core::Subscription viewCount;
  core::Subscription eventCount;
};

TEST_F(QueueShellEffectsTest, ABurstOfViewsIsSentOnceAfterTheCountHasSettledForFiveSeconds) {
  const QString path = QStringLiteral("/api/views");
  queueView(QStringLiteral("p1"));
  // The clock waits for the count: advanced before the change has arrived, it would not measure
  // from that change.
  ASSERT_TRUE(waitUntil([&] { return views == 1; }));
  advance(std::chrono::seconds(3));
  queueView(QStringLiteral("p2"));
  ASSERT_TRUE(waitUntil([&] { return views == 2; }));
  advance(std::chrono::seconds(4));
  queueView(QStringLiteral("p3"));
  ASSERT_TRUE(waitUntil([&] { return views == 3; }));
  advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(sent(path), 0) << "the count changed less than 5 s ago";

  advance(std::chrono::milliseconds(100));
  ASSERT_TRUE(waitUntil([&] { return views == 0; })) << "sent and deleted";
  const auto requests = server.requestLog().matching("POST", path);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests.first().jsonObject().value(QStringLiteral("data")).toArray().size(), 3);

  // Deleting the sent rows changes the count to 0, which starts another five seconds. Six let them
  // run out, showing that an empty queue causes no request.
  advance(std::chrono::seconds(6));
  EXPECT_EQ(sent(path), 1) << "a settled count of 0 sends nothing";
}

TEST_F(QueueShellEffectsTest, QueuedWatchEventsAreSentOnceTheirCountHasSettled) {
  const QString path = QStringLiteral("/api/video-watch-events");
  const QDateTime now = QDateTime::currentDateTimeUtc();
  auto service = container->read(videoWatchEventServiceProvider);
  wait(service->recordVideoWatchEvent(QStringLiteral("v1"), 1200, 60000, VideoWatchStoppedReason::skipped, now, now));
  wait(service->recordVideoWatchEvent(QStringLiteral("v2"), 60000, 60000, VideoWatchStoppedReason::completed, now, now));
  ASSERT_TRUE(waitUntil([&] { return events == 2; }));
  // The same five seconds apply as for views, split into 4900 and 100 ms to show that nothing
  // leaves early.
  advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(sent(path), 0);
  advance(std::chrono::milliseconds(100));
  ASSERT_TRUE(waitUntil([&] { return events == 0; }));
  EXPECT_EQ(sent(path), 1);
}

TEST_F(QueueShellEffectsTest, AFailedSendKeepsTheViewsForTheNextChange) {
  const QString path = QStringLiteral("/api/views");
  server.script("POST", path, devserver::ScriptedAnswer::status(500));
  queueView(QStringLiteral("p1"));
  ASSERT_TRUE(waitUntil([&] { return views == 1; }));
  advance(std::chrono::seconds(5));
  ASSERT_TRUE(waitUntil([&] { return sent(path) == 1; }));
  // The request is logged on arrival, before its answer has been handled. Settling gives the
  // failure time to take effect before the rows are checked.
  settle();
  EXPECT_EQ(views, 1) << "nothing deleted";
  // Removes the scripted 500 so that the next send reaches the ordinary route.
  server.clearScripts();

  queueView(QStringLiteral("p2"));
  ASSERT_TRUE(waitUntil([&] { return views == 2; }));
  advance(std::chrono::seconds(5));
  ASSERT_TRUE(waitUntil([&] { return views == 0; }));
  // The second request carries both p1, left over from the failed send, and p2.
  EXPECT_EQ(server.requestLog().matching("POST", path).last().jsonObject().value(QStringLiteral("data")).toArray().size(),
            2);
}

class RealtimeShellEffectsTest : public ShellEffectsTest {
 protected:
  // Adds the messaging settings that make the realtime link count as configured. The test looks at
  // the recorded reconnect call, so no connection is needed.
  QString extraEnv() const override {
    return QStringLiteral("MESSAGING_BASE_URL=http://127.0.0.1:9\nREVERB_HOST=127.0.0.1\nMESSAGING_REVERB_APP_KEY=key\n");
  }
};

TEST_F(ShellEffectsTest, EachDistinctWindowSizeReachesItsProviderOnceAfterTheBuild) {
  QList<QSizeF> seen;
  auto sub = container->listen(deviceSizeProvider, [&](const QSizeF*, const QSizeF& size) { seen << size; });
  // The provider starts at zero by zero, and the listener is not called for that existing value,
  // as the empty list below confirms.
  EXPECT_EQ(container->read(deviceSizeProvider), QSizeF(0, 0));
  effects->windowSizeChanged(800, 600);
  EXPECT_TRUE(seen.isEmpty()) << "written after the current build";
  settle();
  // The same size again is dropped, so three calls lead to two writes: 800 by 600, then 1024 by
  // 700.
  effects->windowSizeChanged(800, 600);
  effects->windowSizeChanged(1024, 700);
  settle();
  EXPECT_EQ(seen, (QList<QSizeF>{QSizeF(800, 600), QSizeF(1024, 700)}));

  QList<std::optional<QString>> locales;
  auto localeSub = container->listen(deviceLocaleProvider,
                                     [&](const auto*, const std::optional<QString>& locale) { locales << locale; });
  effects->localeChanged(QStringLiteral("fr"));
  // Both calls come before anything has been written, so the repeat must be noticed while the
  // first is still pending.
  effects->localeChanged(QStringLiteral("fr"));
  settle();
  EXPECT_EQ(locales, (QList<std::optional<QString>>{QStringLiteral("fr")}));
}

TEST_F(ShellEffectsTest, ReturningToTheForegroundSignedOutDoesNothing) {
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  // With no token there must be neither feature calls nor requests, as both would need a signed-in
  // user.
  EXPECT_TRUE(features->calls.isEmpty()) << features->calls.join(", ").toStdString();
  EXPECT_TRUE(server.requestLog().isEmpty());
}

TEST_F(ShellEffectsTest, ReturningSignedInRefreshesWithoutRealtimeWhenMessagingIsOff) {
  wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
  settle();
  effects->onAppResumed(Qt::ApplicationInactive);
  effects->onAppResumed(Qt::ApplicationHidden);
  EXPECT_TRUE(features->calls.isEmpty()) << "only a return to the foreground counts";

  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  // Notifications directly and again through the home refresh.
  EXPECT_EQ(features->calls, (QStringList{"refreshNotifications", "refreshNotifications", "refreshVideosAvailable",
                                          "syncMessengerThreads"}));
}

TEST_F(RealtimeShellEffectsTest, ReturningSignedInReconnectsAConfiguredRealtimeLink) {
  wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
  settle();
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  EXPECT_EQ(features->count("reconnectRealtime"), 1);
  // The reconnect comes after the refreshes, so an extra refresh placed behind it would fail here.
  EXPECT_EQ(features->calls.last(), QStringLiteral("reconnectRealtime"));
}

TEST_F(ShellEffectsTest, ARefreshedHomeGetsANewKeyOnlyWhileTheDashboardIsOnTop) {
  auto keep = container->listen(homeRefreshProvider, [](const auto*, const auto&) {});
  push(QStringLiteral("DashboardRoute"));
  push(QStringLiteral("ProfileRoute"));
  wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
  settle();
  const RefreshToken before = container->read(homeRefreshProvider);
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  // ProfileRoute covers the dashboard, so this return leaves the key alone. After the pop the same
  // call changes it.
  EXPECT_EQ(container->read(homeRefreshProvider), before);
  router->pop();
  settle();
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  EXPECT_NE(container->read(homeRefreshProvider), before);
}

TEST_F(ShellEffectsTest, AUserStoredBeforeTheShellCameUpIsTheSignedInUser) {
  // As after a restart: the route guard has read the stored user before the
  // shell's effects start.
  effects.reset();
  auto users = container->read(userProfileDaoProvider);
  wait(users->insertOrUpdate(UsersTableCompanion{.id = QStringLiteral("u1"), .firstName = QStringLiteral("Ada")}));
  auto stored = container->listen(userStreamProvider, [](const auto*, const auto&) {});
  // A first stream value may be an empty user, so the wait asks for a value that holds one.
  ASSERT_TRUE(waitUntil([&] { return container->read(userStreamProvider).hasValue() &&
                                     container->read(userStreamProvider).value().has_value(); }));
  auto signedIn = container->listen(userProvider, [](const auto*, const auto&) {});
  // Nothing copies the stored user into userProvider while no effects are running, which the later
  // expectation relies on.
  ASSERT_FALSE(container->read(userProvider).has_value());

  effects = std::make_unique<AppShellEffects>(*scope);
  // There is no settling in between: the constructor itself must take over the value already
  // present. Listening only for later changes would miss it, as the stream has delivered this user
  // before.
  ASSERT_TRUE(container->read(userProvider).has_value());
  EXPECT_EQ(container->read(userProvider)->firstName, QStringLiteral("Ada"));
}

}  // namespace
