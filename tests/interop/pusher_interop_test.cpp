// The local backend's realtime server against the official Pusher packages
// from npm: pusher-js as two members' clients (private and presence channels
// authorised by the backend, a whisper from one heard by the other with its
// sender), and the `pusher` server library triggering through the backend's
// HTTP trigger API, its channel signatures equal to the backend's answers.

#include "devserver/dev_server.h"
#include "devserver/pusher_server.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

// The source directory is a macro joined to the literal at compile time, so the scripts and their
// packages are found whatever directory the test is run from.
const QString kDir = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/interop");

// Runs the backend inside the test process and the official clients as Node.js child processes.
// The test follows a client through the JSON lines it prints, collected in `lines`.
class PusherInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    pusher = new devserver::PusherServer(
        server, devserver::PusherServer::App{}, QStringLiteral("/api/v1/broadcasting/auth"),
        [](const devserver::HttpRequest& request) {
          // Two fixed tokens stand for two members; any other header gives a null string, which
          // means no member.
          const QByteArray header = request.header("Authorization");
          if (header == "Bearer token-a") return QStringLiteral("member-a");
          if (header == "Bearer token-b") return QStringLiteral("member-b");
          return QString();
        },
        [](const QString& member, const QString& channel) {
          // A private user channel is open only to the member whose id ends its name: member-b
          // asking for private-messaging.user.member-a is refused. Of all other channels only the
          // one presence channel is open, and to both members.
          if (channel.startsWith(QLatin1String("private-messaging.user."))) {
            return channel == QStringLiteral("private-messaging.user.") + member;
          }
          return channel == QLatin1String("presence-messaging.thread.t1");
        },
        [](const QString& member) { return QJsonObject{{QStringLiteral("name"), member.toUpper()}}; }, &server);
    // Empty when Node.js is not on the path; installed() checks for that before a process is
    // started.
    node = QStandardPaths::findExecutable(QStringLiteral("node"));
  }
  // Also runs when an assertion ended the test early with the client still connected. The client
  // is asked to quit through its input and killed after three seconds. The second wait lets a
  // killed process really end before its QProcess is destroyed.
  void TearDown() override {
    if (client.state() != QProcess::NotRunning) {
      client.write("quit\n");
      if (!client.waitForFinished(3000)) client.kill();
      client.waitForFinished(3000);
    }
  }

  // Missing packages count as a failure and not as a skip, so a broken setup is noticed.
  // ADD_FAILURE does not leave the test, so the caller must return when this is false.
  bool installed() {
    if (!QFileInfo::exists(kDir + QStringLiteral("/node_modules/pusher-js")) ||
        !QFileInfo::exists(kDir + QStringLiteral("/node_modules/pusher"))) {
      ADD_FAILURE() << "the official packages are not installed: run scripts/setup (npm ci in tests/interop)";
      return false;
    }
    if (node.isEmpty()) {
      ADD_FAILURE() << "Node.js is not installed: run scripts/setup";
      return false;
    }
    return true;
  }

  // The backend's answer to a member's channel authorisation.
  QJsonObject authorise(const QByteArray& token, const QString& socketId, const QString& channel) {
    // Returns the body and leaves the HTTP status in `lastStatus`, which the next call overwrites.
    // The wait runs the event loop, without which the reply could not finish; after a timeout the
    // status reads 0.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/api/v1/broadcasting/auth")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply = network.post(
        request, QJsonDocument(QJsonObject{{QStringLiteral("socket_id"), socketId},
                                           {QStringLiteral("channel_name"), channel}})
                     .toJson(QJsonDocument::Compact));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return answer;
  }

  // Every line printed so far, in order of arrival, and never cleared. waitFor searches from the
  // beginning, so an event that came before the wait still counts and the waits need not follow
  // the order of arrival.
  QList<QJsonObject> lines;
  bool waitFor(const std::function<bool(const QJsonObject&)>& match, int ms = 10000) {
    return QTest::qWaitFor(
        [&] {
          for (const QJsonObject& line : lines) {
            if (match(line)) return true;
          }
          return false;
        },
        ms);
  }
  // Does not wait: it gives the first match or an empty object. Call it after waitFor for an event
  // that must be there, or on its own to show that something did not come.
  QJsonObject find(const std::function<bool(const QJsonObject&)>& match) {
    for (const QJsonObject& line : lines) {
      if (match(line)) return line;
    }
    return {};
  }

  devserver::DevServer server;
  devserver::PusherServer* pusher = nullptr;
  QProcess client;
  QString node;
  int lastStatus = 0;
};

TEST_F(PusherInterop, OfficialClientsSubscribeHearTriggersAndWhisperAndTheServerLibrarySignsAsTheBackend) {
  if (!installed()) return;
  const QString privateA = QStringLiteral("private-messaging.user.member-a");
  const QString privateB = QStringLiteral("private-messaging.user.member-b");
  const QString presence = QStringLiteral("presence-messaging.thread.t1");
  QByteArray pending;
  QObject::connect(&client, &QProcess::readyReadStandardOutput, [&] {
    // Output arrives in pieces that may end in the middle of a line. Only text up to a line break
    // is parsed; the rest stays in `pending` until more comes.
    pending += client.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
      lines.append(QJsonDocument::fromJson(pending.left(end)).object());
      pending.remove(0, end + 1);
    }
  });
  client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  client.setWorkingDirectory(kDir);
  // The script takes its arguments by position: host, port, key, authorisation address, the two
  // tokens, and then the three channels.
  client.start(node, {kDir + QStringLiteral("/pusher_client.js"), QStringLiteral("127.0.0.1"),
                      QString::number(server.port()), pusher->app().key,
                      server.baseUrl().toString() + QStringLiteral("/api/v1/broadcasting/auth"),
                      QStringLiteral("token-a"), QStringLiteral("token-b"), privateA, privateB, presence});
  ASSERT_TRUE(client.waitForStarted(5000));

  auto is = [](const QString& who, const QString& event, const QString& channel = {}) {
    // Captures by copy, because the predicate outlives the temporary strings it was made from. An
    // empty channel matches any channel.
    return [=](const QJsonObject& line) {
      return line.value("who").toString() == who && line.value("event").toString() == event &&
             (channel.isEmpty() || line.value("channel").toString() == channel);
    };
  };
  // Both subscribed every channel through the backend's authorisation.
  ASSERT_TRUE(waitFor(is("a", "subscribed", privateA)));
  ASSERT_TRUE(waitFor(is("b", "subscribed", privateB)));
  ASSERT_TRUE(waitFor(is("a", "subscribed", presence)));
  ASSERT_TRUE(waitFor(is("b", "subscribed", presence)));
  EXPECT_EQ(find(is("b", "subscribed", presence)).value("me").toString(), QStringLiteral("member-b"));
  // Whoever came second saw both in the roster; the first heard the other arrive.
  const QJsonArray both{QStringLiteral("member-a"), QStringLiteral("member-b")};
  // The two clients connect independently, so either may be second. Array comparison respects
  // order, so the roster must list member-a before member-b in both cases.
  EXPECT_TRUE(find(is("a", "subscribed", presence)).value("members").toArray() == both ||
              find(is("b", "subscribed", presence)).value("members").toArray() == both);
  // Which client hears this depends on who came first, so `who` is left open.
  EXPECT_TRUE(waitFor([](const QJsonObject& l) { return l.value("event").toString() == "member_added"; }));

  // A's whisper reaches B with its sender, and never A itself.
  ASSERT_TRUE(waitFor(is("b", "whisper")));
  EXPECT_EQ(find(is("b", "whisper")).value("user_id").toString(), QStringLiteral("member-a"));
  EXPECT_EQ(find(is("b", "whisper")).value("data").toObject().value("typing").toBool(), true);
  // An absence cannot be waited for, so it is checked once B has the whisper.
  EXPECT_TRUE(find(is("a", "whisper")).isEmpty());

  // A member may not join another member's channel.
  const QString socketA = find(is("a", "connected")).value("socket_id").toString();
  ASSERT_FALSE(socketA.isEmpty());
  // B's token is sent with A's socket id and channel. The token decides who is asking, so knowing
  // another member's socket id gains nothing.
  authorise("token-b", socketA, privateA);
  EXPECT_EQ(lastStatus, 403);

  // The server library's signatures equal the backend's answers.
  const QJsonObject ownPrivate = authorise("token-a", socketA, privateA);
  // A channel signature covers the socket id and the channel name, and for presence channels the
  // channel data too. The library must therefore be given the same socket id to arrive at the same
  // signature.
  const QJsonObject ownPresence = authorise("token-a", socketA, presence);
  ASSERT_FALSE(ownPrivate.value("auth").toString().isEmpty());
  // The channel data must be a string and not an object: the signature covers its exact text, so
  // it is handed on unchanged. Writing it out again as JSON could change the text and with it the
  // signature.
  ASSERT_TRUE(ownPresence.value("channel_data").isString());
  QProcess trigger;
  trigger.setWorkingDirectory(kDir);
  trigger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  trigger.start(node, {kDir + QStringLiteral("/pusher_trigger.js"), pusher->app().id, pusher->app().key,
                       pusher->app().secret, QStringLiteral("127.0.0.1"), QString::number(server.port()), privateA,
                       QStringLiteral("thread.activity"), QStringLiteral("{\"kind\":\"message\",\"thread_id\":\"t1\"}"),
                       socketA, privateA, presence, ownPresence.value("channel_data").toString()});
  ASSERT_TRUE(trigger.waitForStarted(5000));
  // Waits through the event loop and not with the blocking waitForFinished, so this thread goes on
  // handling events while the script talks to the server.
  ASSERT_TRUE(QTest::qWaitFor([&] { return trigger.state() == QProcess::NotRunning; }, 15000));
  const QJsonObject result = QJsonDocument::fromJson(trigger.readAllStandardOutput().trimmed()).object();
  EXPECT_EQ(result.value("status").toInt(), 200) << result.value("error").toString().toStdString();
  const QJsonObject authorised = result.value("authorised").toObject();
  EXPECT_EQ(authorised.value("private").toObject().value("auth"), ownPrivate.value("auth"));
  EXPECT_EQ(authorised.value("presence").toObject().value("auth"), ownPresence.value("auth"));
  EXPECT_EQ(authorised.value("presence").toObject().value("channel_data"), ownPresence.value("channel_data"));

  // The library's trigger reaches A only.
  ASSERT_TRUE(waitFor(is("a", "event", privateA)));
  // The event's data must arrive as an object, although the script was given it as text.
  const QJsonObject heard = find(is("a", "event", privateA));
  EXPECT_EQ(heard.value("name").toString(), QStringLiteral("thread.activity"));
  EXPECT_EQ(heard.value("data").toObject().value("thread_id").toString(), QStringLiteral("t1"));

  // The backend's own publish goes through the same signed API.
  const int before = pusher->triggers();
  // Sent to B's channel only, so the check on A's channel below can tell the two deliveries apart.
  pusher->publish({privateB}, QStringLiteral("thread.activity"),
                  QJsonObject{{QStringLiteral("kind"), QStringLiteral("read")}, {QStringLiteral("thread_id"), QStringLiteral("t1")}});
  ASSERT_TRUE(waitFor(is("b", "event", privateB)));
  EXPECT_EQ(find(is("b", "event", privateB)).value("data").toObject().value("kind").toString(), QStringLiteral("read"));
  EXPECT_EQ(pusher->triggers(), before + 1);
  // Two requests: the library's trigger and the backend's own publish. This must be counted before
  // the forged request below, which goes to the same path.
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/apps/") + pusher->app().id + QStringLiteral("/events")).size(), 2);
  EXPECT_TRUE(find(is("b", "event", privateA)).isEmpty());

  // A trigger with a wrong signature is refused.
  QNetworkAccessManager network;
  // The key is the right one and the timestamp is current, so neither an unknown key nor an old
  // request can explain the 401.
  QNetworkRequest forged(QUrl(server.baseUrl().toString() + QStringLiteral("/apps/") + pusher->app().id +
                              QStringLiteral("/events?auth_key=") + pusher->app().key +
                              QStringLiteral("&auth_timestamp=%1&auth_version=1.0&auth_signature=00")
                                  .arg(QDateTime::currentSecsSinceEpoch())));
  forged.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  QNetworkReply* reply = network.post(forged, QByteArrayLiteral("{\"name\":\"x\",\"channels\":[\"private-x\"],\"data\":\"{}\"}"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
  EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
  delete reply;
}

}  // namespace
}  // namespace quorvel::testing
