// A conversation kept live through the local backend: the backend publishes
// each message over its realtime server, the member's channel starts a sync,
// and the open thread's watched messages show it. The websocket is cut in the
// middle: the client reconnects, syncs what it missed and shows it once.

#include "messaging_service_fixture.h"

#include "data/api/messaging_realtime.h"
#include "data/services/messaging_live.h"
#include "devserver/pusher_server.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

class MessagingLiveTest : public MessagingServiceFixture {
 protected:
  void SetUp() override {
    MessagingServiceFixture::SetUp();
    pusher = devserver::installMessagingRealtime(server, store, [s = store](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ") ? s->member : QString();
    });
  }
  void TearDown() override {
    // Everything that calls into the service and the client goes first, on
    // this thread, before the database closes.
    messages.cancel();
    connected.cancel();
    channel.reset();
    driver.reset();
    if (realtime) realtime->dispose();
    realtime.reset();
    use.reset();
    MessagingServiceFixture::TearDown();
  }

  void startLive() {
    use.emplace(fake);
    ReverbConfig config;
    config.appKey = pusher->app().key;
    config.host = QStringLiteral("127.0.0.1");
    config.port = server.port();
    config.useTLS = false;
    config.authEndpoint = base + QStringLiteral("/api/v1/broadcasting/auth");
    config.debug = qEnvironmentVariableIsSet("DEBUG_LIVE");
    realtime = std::make_shared<ReverbClient>(
        config, []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("member-token"); }, nullptr);
    MessagingSyncDriver::Hooks hooks;
    std::weak_ptr<MessagingService> weak = service();
    const QString me = store->member;
    hooks.syncOnce = [this, weak, me]() -> QCoro::Task<MessagingSyncResult> {
      ++syncs;
      auto s = weak.lock();
      if (!s) co_return MessagingSyncResult{};
      auto syncing = s->syncOnce(threadId, me);
      co_return co_await std::move(syncing);
    };
    driver = std::make_unique<MessagingSyncDriver>(hooks, true, false, AppLifecycle::resumed);
    connected = realtime->connectedChanges().listen([this](bool up) { driver->setRealtimeConnected(up); });
    channel = std::make_unique<MessagingUserChannel>(
        realtime.get(), store->member, [this] { driver->syncSoon(); },
        [](QString) -> QCoro::Task<void> { co_return; }, false);
    wait(realtime->connect());
  }

  // How many times each text shows in the open thread's watched messages.
  int shown(const QString& text) const {
    int n = 0;
    for (const auto& m : latest) n += m.textContent() == text ? 1 : 0;
    return n;
  }
  QString other() const {
    for (const QString& m : store->threads.at(0).members) {
      if (m != store->member) return m;
    }
    return {};
  }
  // What the backend does for a message posted by the other member.
  void otherSays(const QString& text) {
    devserver::MessagingStore::Thread& t = store->threads[0];
    store->post(t, other(), QJsonObject{{"text_content", text}});
    store->activity(t, QStringLiteral("message"), QString());
  }
  // While real sockets run, waits until the client has armed one of its
  // short windows on the fake clock (the 300 ms activity window, the 50 ms
  // quiet time of the watched messages) and steps to it; the polls, the
  // reconnect and the link's grace time are seconds away and never reached.
  bool waitShown(const QString& text) {
    for (int i = 0; i < 50 && shown(text) == 0; ++i) {
      std::optional<std::chrono::milliseconds> due;
      const bool armed = QTest::qWaitFor(
          [&] {
            due = fake.nextTimerDueIn();
            return shown(text) > 0 || (due && *due <= 300ms);
          },
          5000);
      if (!armed || shown(text) > 0) break;
      fake.advance(*due);
    }
    return shown(text) > 0;
  }

  core::FakeClock fake{QDateTime::currentDateTimeUtc()};
  std::optional<core::ScopedClockOverride> use;
  devserver::PusherServer* pusher = nullptr;
  std::shared_ptr<ReverbClient> realtime;
  std::unique_ptr<MessagingSyncDriver> driver;
  std::unique_ptr<MessagingUserChannel> channel;
  core::Subscription connected;
  core::Subscription messages;
  QList<MessagingMessageModel> latest;
  QString threadId;
  int syncs = 0;
};

TEST_F(MessagingLiveTest, ACutWebsocketReconnectsSyncsWhatItMissedAndShowsItOnce) {
  threadId = loadThread(0);
  messages = dao().watchThreadMessages(threadId).listen([this](const QList<MessagingMessageModel>& list) { latest = list; });
  startLive();
  ASSERT_TRUE(QTest::qWaitFor([&] { return realtime->connected(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !pusher->subscribers(QStringLiteral("private-messaging.user.") + store->member).isEmpty(); }, 5000));

  otherSays(QStringLiteral("live one"));
  ASSERT_TRUE(waitShown(QStringLiteral("live one")));

  // The connection is cut; two messages are published while it is down.
  pusher->dropAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !realtime->connected(); }, 5000));
  otherSays(QStringLiteral("missed one"));
  otherSays(QStringLiteral("missed two"));
  EXPECT_EQ(shown(QStringLiteral("missed one")), 0);
  // The reconnect after 2 s brings the link back, which syncs (the 25 s poll
  // is far off).
  fake.advance(2s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return realtime->connected(); }, 5000));
  ASSERT_TRUE(waitShown(QStringLiteral("missed two")));
  EXPECT_EQ(shown(QStringLiteral("live one")), 1);
  EXPECT_EQ(shown(QStringLiteral("missed one")), 1);
  EXPECT_EQ(shown(QStringLiteral("missed two")), 1);

  // And live again after the reconnect.
  otherSays(QStringLiteral("after"));
  ASSERT_TRUE(waitShown(QStringLiteral("after")));
  EXPECT_EQ(shown(QStringLiteral("after")), 1);
  settle();
}

}  // namespace
}  // namespace quorvel::testing
