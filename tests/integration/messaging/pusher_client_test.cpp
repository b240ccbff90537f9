// The Pusher-protocol client against the local backend's realtime server over
// loopback: pings, channel authorisation, refusals, channel names, client
// events and reconnects on the project clock.

#include "support/task_result.h"

#include "core/async/fake_clock.h"
#include "core/net/pusher_channels_client.h"
#include "devserver/dev_server.h"
#include "devserver/pusher_server.h"

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

using core::ChannelState;
using core::PusherChannel;
using core::PusherChannelsClient;

// Runs the client against a PusherServer attached to a DevServer. The client is one per process,
// so SetUp requires that none exists and TearDown checks that none is left. The three lists record
// what happened: received holds the frames that reached the server, events the connection
// callbacks in order, and errors the texts given to onError.
class PusherClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(PusherChannelsClient::existing()) << "a client of an earlier test is still alive";
    ASSERT_TRUE(server.start());
    // The callbacks name the member behind a request (m1 for the one accepted token, empty
    // otherwise), allow every channel except private-forbidden, and describe a member by a name
    // equal to its id.
    pusher = new devserver::PusherServer(
        server, devserver::PusherServer::App{}, QStringLiteral("/api/v1/broadcasting/auth"),
        [](const devserver::HttpRequest& request) {
          return request.header("Authorization") == "Bearer secret-token" ? QStringLiteral("m1") : QString();
        },
        [](const QString&, const QString& channel) { return channel != QLatin1String("private-forbidden"); },
        [](const QString& member) { return QJsonObject{{QStringLiteral("name"), member}}; }, &server);
    QObject::connect(pusher, &devserver::PusherServer::received,
                     [this](const QString&, const QString& frame) { received.append(frame); });
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp or the test failed early, so client may be
    // null. After the reset no owner should remain; a reference kept elsewhere would carry this
    // client, with its options, into the next test.
    if (client) client->disconnect();
    client.reset();
    EXPECT_FALSE(PusherChannelsClient::existing());
  }

  // Needs a started server, because the port and the auth address come from it. The options take
  // effect only if no client exists yet, as instance otherwise returns the living one.
  std::shared_ptr<PusherChannelsClient> makeClient() {
    PusherChannelsClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = server.port();
    options.appKey = pusher->app().key;
    options.authEndpoint = server.baseUrl().toString() + QStringLiteral("/api/v1/broadcasting/auth");
    options.useTLS = false;
    // A coroutine, so headers could be fetched asynchronously; here each channel and socket gets
    // the same token, the one the server's member callback accepts.
    options.headers = [](QString, QString) -> QCoro::Task<QList<std::pair<QByteArray, QByteArray>>> {
      co_return QList<std::pair<QByteArray, QByteArray>>{{"Authorization", "Bearer secret-token"}};
    };
    options.connectionFactory = [](const QUrl& url) { return core::openPusherWebSocket(url, std::chrono::seconds(30)); };
    options.onConnected = [this](std::optional<QString> id) { events.append(QStringLiteral("connected ") + id.value_or("-")); };
    options.onReconnecting = [this] { events.append(QStringLiteral("reconnecting")); };
    options.onDisconnected = [this] { events.append(QStringLiteral("disconnected")); };
    options.onError = [this](const core::PusherClientException& e) { errors.append(e.text()); };
    return PusherChannelsClient::instance(std::move(options));
  }

  void connectClient() {
    client = makeClient();
    resultOf(client->connect());
    // The task returned by connect may end before the connection is up, so the state is what
    // decides; after this, tests can rely on a socket id.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == core::PusherConnectionState::connected; }, 5000));
  }

  devserver::DevServer server;
  devserver::PusherServer* pusher = nullptr;
  std::shared_ptr<PusherChannelsClient> client;
  QStringList received;
  QStringList events;
  QStringList errors;
};

TEST_F(PusherClientTest, APingGetsAPongWithTheSameData) {
  connectClient();
  // The first ping carries an object and the second has no data field, to cover both forms of the
  // reply.
  pusher->sendToAll(QStringLiteral(R"({"event":"pusher:ping","data":{"n":7,"s":"x"}})"));
  pusher->sendToAll(QStringLiteral(R"({"event":"pusher:ping"})"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 2; }, 5000));
  const QJsonObject first = QJsonDocument::fromJson(received.at(0).toUtf8()).object();
  const QJsonObject second = QJsonDocument::fromJson(received.at(1).toUtf8()).object();
  EXPECT_EQ(first.value("event").toString(), QStringLiteral("pusher:pong"));
  EXPECT_EQ(first.value("data").toObject(), (QJsonObject{{"n", 7}, {"s", "x"}}));
  EXPECT_EQ(second.value("event").toString(), QStringLiteral("pusher:pong"));
  // A ping without data is answered with an explicit null. The contains check is needed to tell a
  // null field from a missing one.
  EXPECT_TRUE(second.contains("data") && second.value("data").isNull());
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PusherClientTest, SubscribingPostsSocketIdAndChannelNameToTheAuthEndpoint) {
  connectClient();
  const QString socketId = client->socketId().value_or(QString());
  EXPECT_TRUE(pusher->socketIds().contains(socketId));
  std::shared_ptr<PusherChannel> channel = client->subscribePrivate(QStringLiteral("private-messaging.user.m1"));
  // subscribePrivate returns at once; the auth POST and the server's confirmation follow while
  // events are processed, so subscribed has to be waited for.
  EXPECT_EQ(channel->state(), ChannelState::subscribing);
  ASSERT_TRUE(QTest::qWaitFor([&] { return channel->state() == ChannelState::subscribed; }, 5000));
  const auto posts = server.requestLog().matching("POST", QStringLiteral("/api/v1/broadcasting/auth"));
  ASSERT_EQ(posts.size(), 1);
  // Compares the whole object, so an extra field in the body would fail as well as a missing one.
  EXPECT_EQ(posts.first().jsonObject(), (QJsonObject{{"socket_id", socketId}, {"channel_name", "private-messaging.user.m1"}}));
  EXPECT_EQ(posts.first().header("Content-Type"), "application/json");
  EXPECT_EQ(posts.first().header("Accept"), "application/json");
  EXPECT_EQ(posts.first().header("Authorization"), "Bearer secret-token");
  // Checks the server's side too: the channel's only subscriber is this client's socket.
  EXPECT_EQ(pusher->subscribers(QStringLiteral("private-messaging.user.m1")), QStringList{socketId});
  // The same name again is the same channel; a presence channel of that name clashes.
  EXPECT_EQ(client->subscribePrivate(QStringLiteral("private-messaging.user.m1")), channel);
  EXPECT_THROW(client->subscribePresence(QStringLiteral("private-messaging.user.m1")), core::ChannelException);

  // Events of the channel reach its stream with their raw data.
  QList<core::ChannelEvent> heard;
  auto listening = channel->events().listen([&](const core::ChannelEvent& e) { heard.append(e); });
  pusher->trigger({channel->name()}, QStringLiteral("thread.activity"), QStringLiteral(R"({"kind":"read"})"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 5000));
  EXPECT_EQ(heard.first().eventName, QStringLiteral("thread.activity"));
  EXPECT_EQ(heard.first().data.toString(), QStringLiteral(R"({"kind":"read"})"));
}

// Covers both ways a refusal surfaces: subscribing reports it through onError, while calling
// authorise directly throws an exception whose fields can be checked.
TEST_F(PusherClientTest, AuthorisationFailuresAreReportedAndTheChannelReturnsToUnsubscribed) {
  connectClient();
  const QString socketId = *client->socketId();
  std::shared_ptr<PusherChannel> channel = client->subscribePrivate(QStringLiteral("private-forbidden"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
  // The text nests two exceptions: the outer one names the channel that failed to subscribe, the
  // inner one gives the reason, the HTTP status and the channel again.
  EXPECT_EQ(errors.first(), QStringLiteral("ConnectionException: Failed to subscribe to private-forbidden: "
                                           "AuthenticationException: Authentication forbidden - insufficient "
                                           "permissions (HTTP 403) for channel \"private-forbidden\""));
  EXPECT_EQ(channel->state(), ChannelState::unsubscribed);

  struct Case {
    devserver::ScriptedAnswer answer;
    QString message;
    std::optional<int> status;
  };
  // The last case shows that a 200 status is not enough: an empty auth value counts as a failure
  // and still reports status 200.
  const QList<Case> cases{
      {devserver::ScriptedAnswer::status(403), QStringLiteral("Authentication forbidden - insufficient permissions"), 403},
      {devserver::ScriptedAnswer::status(500), QStringLiteral("Authentication failed with status 500"), 500},
      {devserver::ScriptedAnswer::json(200, QJsonObject{{"auth", ""}}), QStringLiteral("Authentication response missing auth key"), 200},
  };
  for (const Case& c : cases) {
    // The server would let the member into private-a, so each failure comes from the scripted
    // answer alone. Each case scripts one answer for the one request it makes.
    server.script("POST", QStringLiteral("/api/v1/broadcasting/auth"), c.answer);
    try {
      resultOf(client->authorise(QStringLiteral("private-a"), socketId, PusherChannel::Kind::private_));
      // Reached only if authorise returns normally; the try block is used because the exception's
      // message, status and channel are checked below.
      ADD_FAILURE() << "no failure for " << c.message.toStdString();
    } catch (const core::AuthenticationException& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.status(), c.status);
      EXPECT_EQ(e.channelName(), QStringLiteral("private-a"));
    }
  }
}

TEST_F(PusherClientTest, ChannelNamesOf200CharactersPassAnd201Fail) {
  struct Case {
    QString name;
    PusherChannel::Kind kind;
    QString failure;  // empty: valid
  };
  // The prefix counts towards the limit: 8 characters of "private-" plus 192 letters make 200, and
  // one more letter in the second case makes 201.
  const QString two = QStringLiteral("private-") + QString(192, QLatin1Char('a'));
  ASSERT_EQ(two.size(), 200);
  // Each failure is matched as a part of the message, so a fragment such as "invalid characters"
  // is enough. The last case lists punctuation that a name may contain, while the space in
  // "private-a b" is refused.
  const QList<Case> cases{
      {two, PusherChannel::Kind::private_, {}},
      {two + QLatin1Char('a'), PusherChannel::Kind::private_, QStringLiteral("Channel name cannot exceed 200 characters")},
      {QString(), PusherChannel::Kind::private_, QStringLiteral("Channel name cannot be empty")},
      {QStringLiteral("private-a b"), PusherChannel::Kind::private_, QStringLiteral("invalid characters")},
      {QStringLiteral("presence-a"), PusherChannel::Kind::private_, QStringLiteral("Private channel name must start with \"private-\" prefix")},
      {QStringLiteral("private-a"), PusherChannel::Kind::presence, QStringLiteral("Presence channel name must start with \"presence-\" prefix")},
      {QStringLiteral("presence-a_b=c@d,e.f;g-h"), PusherChannel::Kind::presence, {}},
  };
  for (const Case& c : cases) {
    if (c.failure.isEmpty()) {
      EXPECT_NO_THROW(core::validatePusherChannelName(c.name, c.kind)) << c.name.toStdString();
      continue;
    }
    try {
      core::validatePusherChannelName(c.name, c.kind);
      ADD_FAILURE() << "accepted " << c.name.toStdString();
    } catch (const core::InvalidChannelNameException& e) {
      EXPECT_TRUE(e.message().contains(c.failure)) << e.text().toStdString();
      EXPECT_EQ(e.channelName(), c.name);
    }
  }
  // Through the client, the 200-character channel is subscribed.
  connectClient();
  // Being subscribed means that the longest name also passed the auth endpoint and the server, not
  // only the local check.
  std::shared_ptr<PusherChannel> channel = client->subscribePrivate(two);
  ASSERT_TRUE(QTest::qWaitFor([&] { return channel->state() == ChannelState::subscribed; }, 5000));
  // A bad name throws from the call itself, so there is no channel to wait for and no report
  // through onError to look at.
  EXPECT_THROW(client->subscribePrivate(two + QLatin1Char('a')), core::InvalidChannelNameException);
}

TEST_F(PusherClientTest, WhispersNeedASubscribedChannelAndReachTheOtherMembersWithTheSender) {
  connectClient();
  std::shared_ptr<PusherChannel> channel = client->subscribePresence(QStringLiteral("presence-messaging.thread.t1"));
  // No events have run since the subscribe call, so the channel is still waiting for its
  // confirmation. A whisper sent now throws; it is not queued for later.
  EXPECT_THROW(channel->trigger(QStringLiteral("typing"), QJsonObject{{"typing", true}}), core::PusherStateError);
  ASSERT_TRUE(QTest::qWaitFor([&] { return channel->state() == ChannelState::subscribed; }, 5000));
  // Connecting to the channel has already put the subscribe frame in this list; clearing it makes
  // index 0 the first whisper.
  received.clear();
  channel->trigger(QStringLiteral("typing"), QJsonObject{{"typing", true}});
  // The first call leaves out the "client-" prefix and this one includes it. Both must arrive as
  // client-typing, so the prefix is added only where it is missing.
  channel->trigger(QStringLiteral("client-typing"), QJsonObject{{"typing", false}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 2; }, 5000));
  EXPECT_EQ(QJsonDocument::fromJson(received.at(0).toUtf8()).object(),
            (QJsonObject{{"event", "client-typing"}, {"data", QJsonObject{{"typing", true}}}, {"channel", channel->name()}}));
  EXPECT_EQ(QJsonDocument::fromJson(received.at(1).toUtf8()).object().value("event").toString(), QStringLiteral("client-typing"));
}

TEST_F(PusherClientTest, ALostConnectionIsReopenedAfterTheDelayAndItsChannelsSubscribedAgain) {
  core::FakeClock fake;
  // Installed before the client is made, so its reconnect delay runs on the fake clock. Declared
  // after fake, it is undone before that clock is destroyed. The qWaitFor calls still use real
  // time, which the loopback traffic needs.
  core::ScopedClockOverride use(fake);
  connectClient();
  std::shared_ptr<PusherChannel> channel = client->subscribePrivate(QStringLiteral("private-messaging.user.m1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return channel->state() == ChannelState::subscribed; }, 5000));
  const QString firstSocket = *client->socketId();
  // Drops the "connected" entry of the first connection, so the list below holds only what the
  // loss caused.
  events.clear();
  pusher->dropAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == core::PusherConnectionState::reconnecting; }, 5000));
  EXPECT_EQ(events, (QStringList{QStringLiteral("disconnected"), QStringLiteral("reconnecting")}));
  // Nothing before the 2 s of the first attempt.
  fake.advance(std::chrono::milliseconds(1900));
  // Gives an attempt made too early the chance to show itself before the state is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(client->state(), core::PusherConnectionState::reconnecting);
  // 1900 ms plus 100 ms reaches exactly the 2 s delay.
  fake.advance(std::chrono::milliseconds(100));
  // The socket id must differ as well, since a subscribed state alone could not be told apart from
  // that of the lost connection.
  ASSERT_TRUE(QTest::qWaitFor([&] { return channel->state() == ChannelState::subscribed && client->socketId() != firstSocket; }, 5000));
  // Only the new socket is listed, so the dropped one no longer counts as a subscriber.
  EXPECT_EQ(pusher->subscribers(channel->name()), QStringList{*client->socketId()});
  EXPECT_EQ(client->url().toString(), QStringLiteral("ws://127.0.0.1:%1/app/%2").arg(server.port()).arg(pusher->app().key));
}

// Needs neither server nor fixture: the clients are built and their settings read, but connect is
// not called.
TEST(PusherClientConstruction, TheFirstConstructionValidatesAndLaterOnesReturnTheSameClient) {
  PusherChannelsClient::Options bad;
  bad.host = QStringLiteral("h");
  bad.appKey = QStringLiteral("k");
  bad.port = 0;
  try {
    PusherChannelsClient::instance(bad);
    ADD_FAILURE();
  } catch (const core::ConnectionException& e) {
    EXPECT_EQ(e.text(), QStringLiteral("ConnectionException: Port must be between 1 and 65535"));
  }
  // With the port now valid, the empty key is the only thing left to refuse.
  bad.port = 443;
  bad.appKey.clear();
  EXPECT_THROW(PusherChannelsClient::instance(bad), core::ConnectionException);
  PusherChannelsClient::Options good;
  good.host = QStringLiteral("h");
  good.appKey = QStringLiteral("k");
  // Both refused constructions must have left no client behind; otherwise this call would return
  // that one, not a client for host h.
  auto first = PusherChannelsClient::instance(good);
  good.host = QStringLiteral("other");
  // While first is alive, the new options are ignored: the host stays h, as the checks below show.
  auto second = PusherChannelsClient::instance(good);
  EXPECT_EQ(first, second);
  // Only host and key were set, so port 443 and TLS are the defaults, and TLS gives the URL its
  // wss scheme.
  EXPECT_EQ(first->config().toString(), QStringLiteral("ResolvedConfig(host: h, port: 443, useTLS: true)"));
  EXPECT_EQ(first->url().toString(), QStringLiteral("wss://h:443/app/k"));
}

}  // namespace
}  // namespace quorvel::testing
