// The realtime client of messaging against the local backend's realtime
// server: the link and its socket id, registrations, the raw-frame tap,
// presence and typing, on the fake clock where time matters.

#include "support/task_result.h"
#include "unit/core/async/log_capture.h"

#include "core/async/fake_clock.h"
#include "data/api/messaging_realtime.h"
#include "data/services/messaging_live.h"
#include "devserver/dev_server.h"
#include "devserver/pusher_server.h"

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// Each test gets its own HTTP server on the loopback address with a Pusher-style realtime server
// attached to it. The client is not built in SetUp, so a test can first install a fake clock or a
// log capture and then call makeClient or connectClient.
class MessagingRealtimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    pusher = new devserver::PusherServer(
        server, devserver::PusherServer::App{}, QStringLiteral("/api/v1/broadcasting/auth"),
        [](const devserver::HttpRequest& request) {
          // "Bearer tok-" is 11 characters long, so mid(11) leaves the member id: "Bearer tok-me"
          // becomes "me". A header of another shape gives a null string, which stands for no
          // member.
          const QByteArray h = request.header("Authorization");
          return h.startsWith("Bearer tok-") ? QString::fromUtf8(h.mid(11)) : QString();
        },
        [](const QString& member, const QString& channel) {
          // Only user channels are restricted, and there the rest of the name must equal the
          // member id exactly. Other names, among them the presence channels of threads, are
          // allowed for everyone.
          return !channel.startsWith(QLatin1String("private-messaging.user.")) ||
                 channel == QLatin1String("private-messaging.user.") + member;
        },
        [](const QString& member) { return QJsonObject{{QStringLiteral("name"), member}}; }, &server);
    // Records what really reached the server, not what the client believes it sent. Frames with
    // other event names are passed over, and a missing typing value would count as false.
    QObject::connect(pusher, &devserver::PusherServer::received, [this](const QString&, const QString& frame) {
      const QJsonObject f = QJsonDocument::fromJson(frame.toUtf8()).object();
      if (f.value("event").toString() == QLatin1String("client-typing")) {
        whispers.append(f.value("data").toObject().value("typing").toBool());
      }
    });
  }
  // The client can be null here, because a test may never make one or may drop it itself. The last
  // check guards the next test: the protocol client is looked up through a static call, so one
  // left alive would carry over.
  void TearDown() override {
    if (client) client->dispose();
    client.reset();
    EXPECT_FALSE(core::PusherChannelsClient::existing());
  }

  // Needs a started server and an existing pusher, since the port and the app key are read from
  // them. Call it after SetUp.
  ReverbConfig config() const {
    ReverbConfig c;
    c.appKey = pusher->app().key;
    c.host = QStringLiteral("127.0.0.1");
    c.port = server.port();
    c.useTLS = false;
    c.authEndpoint = server.baseUrl().toString() + QStringLiteral("/api/v1/broadcasting/auth");
    return c;
  }
  // The token callback is the counterpart of the server's header handler: member "me" is sent as
  // "tok-me" and read back as "me". Nothing connects yet.
  void makeClient(const QString& member = QStringLiteral("me")) {
    client = std::make_shared<ReverbClient>(
        config(), [member]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("tok-") + member; },
        nullptr);
  }
  void connectClient() {
    makeClient();
    // The finished connect() task is not taken as proof of a link. The wait runs the event loop
    // until connected() holds, for at most 5 s of real time, even when a fake clock is installed.
    resultOf(client->connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->connected(); }, 5000));
  }

  devserver::DevServer server;
  devserver::PusherServer* pusher = nullptr;
  std::shared_ptr<ReverbClient> client;
  // The typing flag of each client-typing frame the server received, in order of arrival.
  QList<bool> whispers;
};

TEST_F(MessagingRealtimeTest, ALinkWithoutTlsIsLoggedAsAWarning) {
  // The capture has to exist before the client does, because the warning is expected from
  // construction alone; the test never connects.
  core::testing::LogCapture log;
  makeClient();
  bool warned = false;
  for (const QString& line : log.snapshot()) warned = warned || line.startsWith(QLatin1String("Warning: the realtime link"));
  EXPECT_TRUE(warned) << log.snapshot().join('\n').toStdString();
  // The first client is gone before the second is built, so the two never overlap. With the
  // pointer null, TearDown skips its own dispose.
  client->dispose();
  client.reset();
  core::testing::LogCapture quiet;
  ReverbConfig encrypted = config();
  encrypted.useTLS = true;
  auto secure = std::make_shared<ReverbClient>(encrypted, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                                               nullptr);
  for (const QString& line : quiet.snapshot()) EXPECT_FALSE(line.contains(QLatin1String("not encrypted")));
  // This client is a local that TearDown does not know about, so it must be disposed here for the
  // final existing() check to hold.
  secure->dispose();
}

TEST_F(MessagingRealtimeTest, TheLinkPublishesItsSocketIdAndAttachesEveryRegistration) {
  makeClient();
  QList<ReverbChannelEvent> heard;
  // Subscribing before connecting is deliberate: the registration has to be kept and attached once
  // the link is up.
  auto registration = client->subscribe(QStringLiteral("private-messaging.user.me"),
                                        [&](const ReverbChannelEvent& e) { heard.append(e); });
  // A second subscribe to the same channel returns the same registration instead of a new one.
  EXPECT_EQ(client->subscribe(QStringLiteral("private-messaging.user.me"), [](const ReverbChannelEvent&) {}), registration);
  EXPECT_FALSE(client->currentSocketId());
  resultOf(client->connect());
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->connected(); }, 5000));
  ASSERT_TRUE(client->currentSocketId().has_value());
  EXPECT_TRUE(pusher->socketIds().contains(*client->currentSocketId()));
  // Being connected does not mean being subscribed. The event is triggered only once the server
  // lists a subscriber, or it could go out with nobody there to receive it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !pusher->subscribers(QStringLiteral("private-messaging.user.me")).isEmpty(); }, 5000));
  pusher->trigger({QStringLiteral("private-messaging.user.me")}, QStringLiteral("thread.activity"),
                  QStringLiteral(R"({"kind":"read","thread_id":"t1"})"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 5000));
  EXPECT_EQ(heard.first().event, QStringLiteral("thread.activity"));
  EXPECT_EQ(heard.first().data.value("thread_id").toString(), QStringLiteral("t1"));
  // An event triggered by the server has no sending member, so the sender stays empty.
  EXPECT_FALSE(heard.first().userId);
  // Another member's channel is refused; the link stays connected.
  const QString other = QStringLiteral("private-messaging.user.other");
  // The token names "me", so the server compares "private-messaging.user.me" with this channel and
  // refuses it.
  client->subscribe(other, [](const ReverbChannelEvent&) {});
  // Until the backend has been asked and the refusal has come back.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The first auth request was for the member's own channel, so the second is the one for
        // this channel. The count matters because a channel that has not been asked for yet may
        // look just like a refused one. A channel that is gone and one that is unsubscribed both
        // count as refused.
        const auto channel = client->protocol().channel(other);
        return server.requestLog().count("POST", QStringLiteral("/api/v1/broadcasting/auth")) >= 2 &&
               (!channel || channel->state() == core::ChannelState::unsubscribed);
      },
      5000));
  EXPECT_TRUE(client->connected());
  EXPECT_TRUE(pusher->subscribers(QStringLiteral("private-messaging.user.other")).isEmpty());
  client->disconnect();
  EXPECT_FALSE(client->currentSocketId());
}

TEST_F(MessagingRealtimeTest, TypingSendsOneWhisperPerThreeSecondsAndFalseAfterASend) {
  // The override is in place before the client and the presence are made, so that their time comes
  // from the fake clock from the start.
  core::FakeClock fake;
  core::ScopedClockOverride use(fake);
  connectClient();
  MessagingThreadPresence presence(client.get(), QStringLiteral("t1"), QStringLiteral("me"), AppLifecycle::resumed, false);
  ASSERT_TRUE(presence.joined());
  auto registration = client->registration(QStringLiteral("presence-messaging.thread.t1"));
  ASSERT_TRUE(registration);
  ASSERT_TRUE(QTest::qWaitFor([&] { return registration->isThreadPresenceSubscribed(); }, 5000));
  // On the fake clock the calls fall at 0 s, 1 s, 2.999 s and 3 s. The first and the last send
  // true; the two between are swallowed, which shows that the window ends at exactly 3 s and is
  // not extended by swallowed calls.
  presence.sendTyping();
  fake.advance(1s);
  presence.sendTyping();
  fake.advance(1999ms);
  presence.sendTyping();
  ASSERT_TRUE(QTest::qWaitFor([&] { return whispers.size() >= 1; }, 5000));
  // The two calls inside the 3 s sent nothing: the exact list below, which
  // arrives in order over the one socket, would hold them otherwise.
  fake.advance(1ms);
  presence.sendTyping();
  ASSERT_TRUE(QTest::qWaitFor([&] { return whispers.size() >= 2; }, 5000));
  // Right before a send: false, and the next keystroke may signal at once.
  presence.stopTyping();
  presence.sendTyping();
  ASSERT_TRUE(QTest::qWaitFor([&] { return whispers.size() >= 4; }, 5000));
  EXPECT_EQ(whispers, (QList<bool>{true, true, false, true}));
  // The roster that came with the subscription holds only the member: nobody else is active.
  EXPECT_TRUE(presence.state().active.isEmpty());
}

// No connection is made here: frames are handed straight to tap(), so roster and typing rules are
// checked without server timing.
TEST_F(MessagingRealtimeTest, TheMembersOwnIdNeverShowsAsTypingAndTypingFromOutsideTheThreadIsIgnored) {
  core::FakeClock fake;
  core::ScopedClockOverride use(fake);
  makeClient();
  MessagingThreadPresence presence(client.get(), QStringLiteral("t1"), QStringLiteral("me"), AppLifecycle::resumed, false);
  const QString channel = QStringLiteral("presence-messaging.thread.t1");
  auto frame = [](const QJsonObject& object) {
    return core::PusherFrame(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
  };
  // An Undefined sender leaves user_id out of the frame altogether, which differs from sending
  // null.
  auto typing = [&](const QJsonValue& from, const QJsonValue& value) {
    QJsonObject f{{"event", "client-typing"}, {"channel", channel}, {"data", QJsonObject{{"typing", value}}}};
    if (!from.isUndefined()) f.insert("user_id", from);
    client->tap(frame(f));
  };
  // The roster: numbers become text, a null is skipped.
  client->tap(frame({{"event", "pusher_internal:subscription_succeeded"},
                     {"channel", channel},
                     {"data", QStringLiteral(R"({"presence":{"ids":["me",42,null],"hash":{},"count":2}})")}}));
  // Of the ids "me", 42 and null only "42" remains, as the member's own id is left out of the
  // active set as well.
  EXPECT_EQ(presence.state().active, QSet<QString>{QStringLiteral("42")});
  typing(QStringLiteral("me"), true);
  EXPECT_TRUE(presence.state().typing.isEmpty());
  typing(QStringLiteral("outsider"), true);
  EXPECT_TRUE(presence.state().typing.isEmpty());
  typing(QJsonValue(QJsonValue::Undefined), true);
  EXPECT_TRUE(presence.state().typing.isEmpty());
  // The numeric sender 42 must match the roster entry that became the text "42".
  typing(42, true);
  EXPECT_EQ(presence.state().typing, QSet<QString>{QStringLiteral("42")});
  // A new signal 4 s later keeps the sender until 5 s after it.
  fake.advance(4s);
  typing(42, true);
  fake.advance(4999ms);
  EXPECT_EQ(presence.state().typing, QSet<QString>{QStringLiteral("42")});
  fake.advance(1ms);
  EXPECT_TRUE(presence.state().typing.isEmpty());
  typing(42, true);
  // An explicit false removes the sender at once, without waiting for the 5 s.
  typing(42, false);
  EXPECT_TRUE(presence.state().typing.isEmpty());
  // The member leaves: no longer active.
  client->tap(frame({{"event", "pusher_internal:member_removed"}, {"channel", channel}, {"data", QStringLiteral(R"({"user_id":42})")}}));
  EXPECT_TRUE(presence.state().active.isEmpty());
  // In the background the channel is left and the state emptied.
  presence.setLifecycle(AppLifecycle::hidden);
  // Leaving drops the registration too, and resuming joins again. The client was never connected,
  // so joined() does not depend on the server's confirmation.
  EXPECT_FALSE(presence.joined());
  EXPECT_FALSE(client->registration(channel));
  presence.setLifecycle(AppLifecycle::resumed);
  EXPECT_TRUE(presence.joined());
}

TEST(ReverbFrames, TheParsersReadSendersAndRostersAndSkipEverythingElse) {
  auto parseClient = [](const char* text) { return parseReverbClientEventFrame(core::PusherFrame(QString::fromUtf8(text))); };
  auto numbered = parseClient(R"({"event":"client-typing","channel":"presence-x","data":{"typing":true},"user_id":42})");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->userId, QStringLiteral("42"));
  auto anonymous = parseClient(R"({"event":"client-typing","channel":"presence-x","data":{}})");
  ASSERT_TRUE(anonymous);
  EXPECT_FALSE(anonymous->userId);
  // The event name decides. Here "client-" appears only in the channel name, so the frame is not a
  // client event.
  EXPECT_FALSE(parseClient(R"({"event":"thread.activity","channel":"client-x"})"));
  EXPECT_FALSE(parseClient(R"("client-typing" not json)"));
  // The data is itself JSON text inside the frame, so it has to be decoded a second time before
  // the numeric id 7 can become "7".
  auto removed = parseReverbPresenceFrame(core::PusherFrame(
      QStringLiteral(R"({"event":"pusher_internal:member_removed","channel":"presence-x","data":"{\"user_id\":7}"})")));
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->kind, ReverbPresenceFrameKind::removed);
  EXPECT_EQ(removed->ids, QSet<QString>{QStringLiteral("7")});
  EXPECT_FALSE(parseReverbPresenceFrame(core::PusherFrame(
      QStringLiteral(R"({"event":"pusher_internal:subscription_succeeded","channel":"private-x","data":"{}"})"))));
  // Text that decodes to something other than an object, here an array, gives an empty object;
  // text holding an object is decoded into it.
  EXPECT_TRUE(normaliseReverbData(QJsonValue(QStringLiteral("[1]"))).isEmpty());
  EXPECT_EQ(normaliseReverbData(QJsonValue(QStringLiteral(R"({"a":1})"))).value("a").toInt(), 1);
}

}  // namespace
}  // namespace quorvel::testing
