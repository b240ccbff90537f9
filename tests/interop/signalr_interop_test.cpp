/*
 * Plays one SignalR session twice against the same local hub, first with the official JavaScript
 * client in Node.js and then with this application's own connection class, and compares what each
 * saw. Both runs turn their events into the same short text lines, and runScenario steers the hub
 * while waiting for those lines to appear. The runs go one after the other, because the scenario
 * expects exactly one connection at a time. The request log covers both runs, so the negotiations
 * are counted together at the end.
 */
#include "../integration/api/api_fixture.h"

#include "core/net/signalr_hub_connection.h"
#include "data/services/messenger_hub.h"
#include "devserver/feed_routes.h"
#include "devserver/messenger_hub.h"
#include "devserver/messenger_routes.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace quorvel::testing {
namespace {

// What a client saw, one line per event, in the form the official client's
// script prints.
using Events = QStringList;

// The same scenario against a client: it connects, hears a new message and a
// read mark, loses its connection and reconnects, then the server closes it
// for good.
class SignalRInteropTest : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    // An API client signs in first, because the hub routes below are set up to accept exactly the
    // token it receives.
    auto& c = make();
    token = signIn(c);
    ASSERT_FALSE(token.isEmpty());
    memberId = QStringLiteral("member-1");
    // The feed store comes first because the messenger's data is built from it.
    feed = std::make_shared<devserver::FeedStore>(8);
    messenger = std::make_shared<devserver::MessengerStore>(*feed, QDateTime::currentDateTimeUtc());
    const QByteArray bearer = "Bearer " + token.toUtf8();
    // The header is captured by value and compared whole; anything but this one token gives a null
    // string, which means no member.
    hub = devserver::installMessengerRoutes(server, messenger, QStringLiteral("/hub"),
                                            [bearer](const devserver::HttpRequest& request) {
                                              return request.header("Authorization") == bearer
                                                         ? QStringLiteral("member-1")
                                                         : QString();
                                            });
    // The scenario takes the first of this member's threads, so the member must have one before a
    // client connects.
    messenger->ensureMember(memberId, {});
  }

  devserver::HttpRequest withToken() const {
    devserver::HttpRequest request;
    request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()});
    return request;
  }

  QString hubUrl() const { return base + QStringLiteral("/hub"); }

  // Drives the scenario; `events` is what the client has printed so far.
  void runScenario(const std::function<const Events&()>& events) {
    // Waits until the exact line is anywhere in the log. This works because each awaited line can
    // occur only once in a run: the message lines carry an id, and there is one reconnect.
    // `events` is called anew on each check, so lines added meanwhile are seen.
    auto waitFor = [&](const QString& line) {
      return QTest::qWaitFor([&] { return events().contains(line); }, 10000);
    };
    ASSERT_TRUE(waitFor(QStringLiteral("connected")));
    // The client's own report is not enough: the server must count the connection too before
    // something is sent to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->connectionCount() == 1; }, 5000));
    devserver::MessengerStore::Thread* thread = messenger->threadsOf(memberId).first();
    const QJsonObject message = messenger->addMessage(*thread, thread->members.last(), QStringLiteral("Hello"), {},
                                                      QDateTime::currentMSecsSinceEpoch());
    hub->send(memberId, QStringLiteral("NewMessage"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}});
    // The store gives out the id, so it differs between the runs. Waiting for the line with this
    // id proves that the client heard this very message.
    const qint64 id = message.value(QStringLiteral("id")).toInteger();
    ASSERT_TRUE(waitFor(QStringLiteral("NewMessage %1").arg(id)));
    hub->send(memberId, QStringLiteral("MessageRead"),
              QJsonArray{QJsonObject{{QStringLiteral("messageId"), id},
                                     {QStringLiteral("userId"), QStringLiteral("u-2")},
                                     {QStringLiteral("messageThreadId"), thread->id},
                                     {QStringLiteral("readAt"), qint64(1700000000000000)}}});
    ASSERT_TRUE(waitFor(QStringLiteral("MessageRead %1 u-2 1700000000000000").arg(id)));
    hub->dropAll();
    ASSERT_TRUE(waitFor(QStringLiteral("reconnected")));
    // The new connection must be in place on the server before closeAll, which otherwise would
    // have nothing to close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->connectionCount() == 1; }, 5000));
    hub->closeAll(QStringLiteral("Signed out elsewhere"), false);
    // Looks at the last line and not for any line, so nothing may follow the close. An assertion
    // that fails in this method leaves only this method; the caller still returns the events
    // gathered so far.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events().last().startsWith(QStringLiteral("closed")); }, 10000));
  }

  // The official client's JSON line in the shared form.
  static QString lineOf(const QJsonObject& event) {
    // Keeps only the fields that ownClientRun also writes, in the same order, since the two logs
    // are compared as text. A new message with id 17 becomes "NewMessage 17".
    const QString kind = event.value(QStringLiteral("event")).toString();
    if (kind == QLatin1String("NewMessage")) return kind + QStringLiteral(" %1").arg(event.value("id").toInteger());
    if (kind == QLatin1String("MessageRead")) {
      // Read as 64-bit integers, because the read time of 1700000000000000 does not fit into 32
      // bits. It is below 2^53, about 9.007 * 10^15, so JSON numbers carry it exactly.
      return kind + QStringLiteral(" %1 %2 %3")
                        .arg(event.value("id").toInteger())
                        .arg(event.value("user").toString())
                        .arg(event.value("readAt").toInteger());
    }
    if (kind == QLatin1String("CurrentMessageThreads")) return kind;
    // Without an error the line is "closed " with the space at its end, the same as the other
    // client's line.
    if (kind == QLatin1String("closed")) return kind + QStringLiteral(" ") + event.value("error").toString();
    return kind;
  }

  // The official client, run by Node.js from the pinned package.
  Events officialClientRun() {
    // When the package or Node.js is missing, a failure is added and the list comes back empty,
    // which stops the test before the second run.
    Events events;
    const QString dir = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/interop");
    if (!QFileInfo::exists(dir + QStringLiteral("/node_modules/@microsoft/signalr"))) {
      ADD_FAILURE() << "the official client is not installed: run scripts/setup (npm ci in tests/interop)";
      return events;
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
      ADD_FAILURE() << "Node.js is not installed: run scripts/setup";
      return events;
    }
    QProcess process;
    process.setWorkingDirectory(dir);
    QByteArray pending;
    // Connected before the process starts, so no output is missed. A piece of output may end
    // inside a line; the remainder waits in `pending` for its line break.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
      pending += process.readAllStandardOutput();
      qsizetype end = 0;
      while ((end = pending.indexOf('\n')) >= 0) {
        const QJsonObject event = QJsonDocument::fromJson(pending.left(end)).object();
        pending.remove(0, end + 1);
        events.append(lineOf(event));
      }
    });
    process.start(node, {dir + QStringLiteral("/signalr_client.js"), hubUrl(), token});
    if (!process.waitForStarted(5000)) {
      ADD_FAILURE() << "node did not start";
      return events;
    }
    runScenario([&]() -> const Events& { return events; });
    // The script should end by itself once the server has closed the connection for good; it is
    // killed if it has not done so after ten seconds.
    if (!process.waitForFinished(10000)) process.kill();
    return events;
  }

  // This application's client with the application's reconnect policy.
  Events ownClientRun() {
    // Declared before the connection and so destroyed after it, because the handlers below write
    // into it by reference.
    Events events;
    core::SignalRHubConnection::Options options;
    options.url = QUrl(hubUrl());
    const QString t = token;
    // The token is asked for through a function, so the connection can fetch it again when it
    // negotiates anew after the drop.
    options.accessTokenFactory = [t] { return std::optional<QString>(t); };
    options.requestTimeout = std::chrono::milliseconds(2000);
    options.retryPolicy = std::make_shared<MessengerHubRetryPolicy>();
    core::SignalRHubConnection connection(std::move(options));
    // All handlers are registered before start(), because the hub makes its first call as soon as
    // the connection stands, possibly before start() has completed.
    connection.on(QStringLiteral("NewMessage"), [&](const QJsonArray& arguments) {
      events.append(QStringLiteral("NewMessage %1")
                        .arg(arguments.first().toObject().value("message").toObject().value("id").toInteger()));
    });
    connection.on(QStringLiteral("MessageRead"), [&](const QJsonArray& arguments) {
      const QJsonObject read = arguments.first().toObject();
      events.append(QStringLiteral("MessageRead %1 %2 %3")
                        .arg(read.value("messageId").toInteger())
                        .arg(read.value("userId").toString())
                        .arg(read.value("readAt").toInteger()));
    });
    connection.on(QStringLiteral("CurrentMessageThreads"),
                  [&](const QJsonArray&) { events.append(QStringLiteral("CurrentMessageThreads")); });
    connection.onReconnecting([&](const QString&) { events.append(QStringLiteral("reconnecting")); });
    connection.onReconnected([&](const QString&) { events.append(QStringLiteral("reconnected")); });
    // A close without an error is written with an empty text, so both clients' lines have the same
    // form.
    connection.onClose(
        [&](const std::optional<QString>& error) { events.append(QStringLiteral("closed ") + error.value_or(QString())); });
    auto start = connection.start();
    try {
      wait(std::move(start));
      // Written only after the start has completed, so this line may come after the hub's first
      // call in the log.
      events.append(QStringLiteral("connected"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return events;
    }
    runScenario([&]() -> const Events& { return events; });
    return events;
  }

  QString token;
  QString memberId;
  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::MessengerStore> messenger;
  // Handed out by installMessengerRoutes; nothing in this fixture deletes it.
  devserver::MessengerHub* hub = nullptr;
};

TEST_F(SignalRInteropTest, TheOfficialClientAndOursSeeTheSameEventsReconnectsAndClose) {
  const Events official = officialClientRun();
  ASSERT_FALSE(official.isEmpty());
  const Events own = ownClientRun();
  // The official client reports the start after the hub's first call
  // arrived; the order of those two is not part of the protocol.
  // Each run heard a message of its own (the scenario checked its id).
  auto normalised = [](Events events) {
    // Works on a copy, so the full logs remain for the counts below and for the failure text. What
    // is left must match in content and in order, including the reconnecting and reconnected
    // lines.
    events.removeAll(QStringLiteral("connected"));
    events.removeAll(QStringLiteral("CurrentMessageThreads"));
    for (QString& event : events) {
      // Replaces only the id after the event's name: "MessageRead 17 u-2 1700000000000000" becomes
      // "MessageRead # u-2 1700000000000000", so the user and the read time are still compared.
      event.replace(QRegularExpression(QStringLiteral("^(NewMessage|MessageRead) \\d+")), QStringLiteral("\\1 #"));
    }
    return events;
  };
  EXPECT_EQ(normalised(official), normalised(own)) << official.join(QStringLiteral(" | ")).toStdString() << "\n"
                                                   << own.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(official.count(QStringLiteral("CurrentMessageThreads")), 2);  // the first connection and the reconnect
  // Counted here because the comparison above leaves these lines out; without the counts, a
  // missing call after the reconnect would go unnoticed.
  EXPECT_EQ(own.count(QStringLiteral("CurrentMessageThreads")), 2);
  // Pins the full wording, which equality alone would not do: both logs could agree on some other
  // text.
  EXPECT_EQ(own.last(), QStringLiteral("closed Server returned an error on close: Signed out elsewhere"));
  // Both negotiated twice (the start and the reconnect) with the token in the header.
  const auto negotiations = server.requestLog().matching("POST", QStringLiteral("/hub/negotiate"));
  // Two clients with two negotiations each make 4. More would mean that a client needed several
  // attempts to reconnect.
  ASSERT_EQ(negotiations.size(), 4);
  for (const auto& request : negotiations) {
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(request.queryItem(QStringLiteral("negotiateVersion")), QStringLiteral("1"));
  }
}

}  // namespace
}  // namespace quorvel::testing
