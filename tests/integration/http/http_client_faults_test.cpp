// The HTTP client against a local backend that misbehaves: never answers,
// cannot be reached, trickles, cuts an answer off, answers too much; and
// paths that would leave the address they were built for.

#include "support/pending_task.h"
#include "support/task_result.h"

#include "core/async/clock.h"
#include "core/async/fake_clock.h"
#include "core/http/http_client.h"
#include "core/http/http_transport.h"
#include "devserver/dev_server.h"
#include "devserver/silent_port.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;
using core::HttpClient;
using core::HttpDeadlines;
using core::HttpReply;
using core::RequestError;
using devserver::HttpResponse;
using devserver::ScriptedAnswer;

// For a task that has already ended: callers wait for done() first. An exception of another type
// passes through and fails the test. If nothing was thrown, the failure is recorded and a
// placeholder error is returned, so the caller's remaining checks can still run.
RequestError failureOf(const PendingTask<HttpReply>& task) {
  try {
    task.rethrow();
  } catch (const RequestError& error) {
    return error;
  }
  ADD_FAILURE() << "the request did not fail";
  return RequestError(RequestError::Kind::other, {}, {});
}

// Runs the task to its end itself, which suits requests that need no clock steps in between. It
// consumes the task, so callers move theirs in.
RequestError failureOf(QCoro::Task<HttpReply>&& task) {
  try {
    resultOf(std::move(task));
  } catch (const RequestError& error) {
    return error;
  }
  ADD_FAILURE() << "the request did not fail";
  return RequestError(RequestError::Kind::other, {}, {});
}

// Gives each test a running local server and a client with short deadlines: 10 s to connect, 5 s
// idle, 12 s for the whole answer. The clock steps in the tests are chosen around these three
// numbers, so changing one means recalculating the steps.
class HttpFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    // The client is built after the server has started, because the base address is read at this
    // moment.
    client = std::make_unique<HttpClient>(server.baseUrl().toString());
    client->setDeadlines(HttpDeadlines{10s, 5s, 12s});
  }

  // Waits (on the real event loop) until the condition holds.
  static bool until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  devserver::DevServer server;
  std::unique_ptr<HttpClient> client;
};

TEST_F(HttpFaults, AServerThatNeverAnswersEndsInATimeOutAfterTheIdleDeadline) {
  core::FakeClock fake;
  // Installed before the request is made so that its deadlines run on the fake clock. Sockets
  // still need real time, which is why the tests alternate between until() and advance().
  core::ScopedClockOverride useFake(fake);
  server.script("POST", QStringLiteral("/api/auth/sms/sign-in"), ScriptedAnswer::hang());
  qint64 sent = 0;
  auto request = client->prepare("POST", QStringLiteral("/api/auth/sms/sign-in"));
  request.json = QJsonObject{{QStringLiteral("phone"), QStringLiteral("5550100")}};
  request.onSendProgress = [&sent](qint64 bytes, qint64) { sent = bytes; };
  PendingTask<HttpReply> pending(client->fetch(request));
  // Time moves only after the body has been reported as sent and the server has logged the
  // request, so no traffic is left that could restart the idle time between the steps.
  ASSERT_TRUE(until([&] { return sent > 0 && server.requestLog().size() == 1; }));

  fake.advance(4s);
  // Gives a timeout that fired too early the chance to finish the task before the check looks at
  // it.
  QCoreApplication::processEvents();
  EXPECT_FALSE(pending.done()) << "within the idle deadline";
  // Now 6 s in total: past the 5 s idle deadline but short of the 10 s and 12 s ones, so the idle
  // deadline is the one that can have ended the request.
  fake.advance(2s);
  ASSERT_TRUE(until([&] { return pending.done(); }));
  const RequestError error = failureOf(pending);
  EXPECT_EQ(error.kind(), RequestError::Kind::timeout);
  EXPECT_TRUE(error.isNoAnswer());
  EXPECT_TRUE(error.message().contains(QStringLiteral("nothing sent or received for 5 s")))
      << error.message().toStdString();
}

TEST_F(HttpFaults, AServerThatCannotBeReachedEndsInATimeOutAfterTheConnectDeadline) {
  devserver::SilentPort silent;
  ASSERT_TRUE(silent.isListening());
  core::FakeClock fake;
  core::ScopedClockOverride useFake(fake);
  // Needs its own client, since the fixture's client points at the server that does answer.
  HttpClient unreachable(silent.baseUrl().toString());
  unreachable.setDeadlines(HttpDeadlines{10s, 5s, 12s});
  PendingTask<HttpReply> pending(unreachable.get(QStringLiteral("/api/version")));

  // 9 s is also well past the 5 s idle deadline, so the check below shows that the idle time does
  // not count while there is no connection.
  fake.advance(9s);
  QCoreApplication::processEvents();
  EXPECT_FALSE(pending.done()) << "within the connect deadline";
  // Brings the total to exactly 10 s: the deadline fires when it is reached, not after it.
  fake.advance(1s);
  ASSERT_TRUE(until([&] { return pending.done(); }));
  const RequestError error = failureOf(pending);
  EXPECT_EQ(error.kind(), RequestError::Kind::timeout);
  EXPECT_TRUE(error.message().contains(QStringLiteral("no connection, or no answer begun, within 10 s"))) << error.message().toStdString();
}

TEST_F(HttpFaults, ATricklingAnswerKeepsTheIdleDeadlineAwayButNotTheAnswerDeadline) {
  core::FakeClock fake;
  core::ScopedClockOverride useFake(fake);
  server.script("GET", QStringLiteral("/api/posts"),
                ScriptedAnswer::response(HttpResponse::bytes(QByteArray(2000, 'x'), "text/plain")).trickled(5ms, 4));
  qint64 received = 0;
  auto request = client->prepare("GET", QStringLiteral("/api/posts"));
  request.onReceiveProgress = [&received](qint64 bytes, qint64) { received = bytes; };
  PendingTask<HttpReply> pending(client->fetch(request));

  // Each step of 4 s is within the idle deadline of 5 s, because bytes keep
  // coming; three of them reach the answer deadline of 12 s.
  for (int step = 0; step < 3; ++step) {
    // Waiting for the count to grow proves that bytes arrived since the last clock step, which
    // restarts the idle time. The task is checked at 0, 4 and 8 s, and the last step brings the
    // total to 12 s.
    const qint64 before = received;
    ASSERT_TRUE(until([&] { return received > before; })) << step;
    EXPECT_FALSE(pending.done()) << step;
    fake.advance(4s);
  }
  ASSERT_TRUE(until([&] { return pending.done(); }));
  const RequestError error = failureOf(pending);
  EXPECT_EQ(error.kind(), RequestError::Kind::timeout);
  EXPECT_TRUE(error.message().contains(QStringLiteral("no complete answer within 12 s")))
      << error.message().toStdString();
  // Part of the body was still outstanding, so the request was ended by the deadline and not by
  // the answer running out.
  EXPECT_LT(received, 2000);
}

TEST_F(HttpFaults, EveryClientHasDeadlinesUnlessToldOtherwiseAndLongTransfersHaveNoAnswerDeadline) {
  HttpClient plain(server.baseUrl().toString());
  // prepare() puts the client's deadlines into the request, so a client that was never given any
  // must show the defaults here.
  EXPECT_EQ(plain.prepare("GET", QStringLiteral("/x")).deadlines.connect, HttpClient::kDefaultDeadlines.connect);
  EXPECT_GT(HttpClient::kDefaultDeadlines.connect.count(), 0);
  EXPECT_GT(HttpClient::kDefaultDeadlines.idle.count(), 0);
  EXPECT_GT(HttpClient::kDefaultDeadlines.answer.count(), 0);

  // A download may take as long as it takes while bytes flow.
  core::FakeClock fake;
  core::ScopedClockOverride useFake(fake);
  QTemporaryDir folder;
  server.script("GET", QStringLiteral("/files/big"),
                ScriptedAnswer::response(HttpResponse::bytes(QByteArray(600, 'v'), "video/mp4")).trickled(5ms, 20));
  qint64 received = 0;
  PendingTask<HttpReply> pending(client->download(QStringLiteral("/files/big"), folder.filePath(QStringLiteral("v.mp4")),
                                                  [&received](qint64 bytes, qint64) { received = bytes; }));
  // Each pass waits for new bytes and then moves the clock by 4 s, within any single idle period
  // but adding up over the transfer. If neither bytes nor an end come within until()'s limit, the
  // loop breaks and the assertion below reports it instead of the test hanging.
  while (!pending.done()) {
    const qint64 before = received;
    if (!until([&] { return received > before || pending.done(); })) break;
    if (!pending.done()) fake.advance(4s);
  }
  ASSERT_TRUE(pending.done());
  // Brings out an error of the download itself before the file is measured.
  pending.rethrow();
  // Measures from the start of 2024 in UTC, the time this check takes the fake clock to start at.
  // Three steps give exactly 12 s, which is not enough, so at least four (16 s) must have passed
  // during the download.
  EXPECT_GT(fake.now().toSecsSinceEpoch() - QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(), 12)
      << "longer than the answer deadline of other requests";
  EXPECT_EQ(QFile(folder.filePath(QStringLiteral("v.mp4"))).size(), 600);
}

TEST_F(HttpFaults, AnAnswerCutOffByTheConnectionIsAnErrorAndNeverReplacesADownloadedFile) {
  QTemporaryDir folder;
  const QString saved = folder.filePath(QStringLiteral("photo.jpg"));
  {
    // The inner scope closes the file, and so flushes it, before a download is aimed at the same
    // path.
    QFile old(saved);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the photo saved before");
  }
  // `bodySize` is the size of the body the server sets out to send and `sent` is how much of it
  // goes out before the connection is cut. With 1000 and 37, 963 bytes never come.
  struct Case {
    const char* name;
    QByteArray method;
    QString path;
    qsizetype bodySize;
    qsizetype sent;
    bool download;
  };
  const Case cases[] = {
      {"37 of 1000 bytes", "GET", QStringLiteral("/api/posts"), 1000, 37, false},
      {"registration given 0 of 100 bytes", "POST", QStringLiteral("/api/auth/register"), 100, 0, false},
      {"a download cut off", "GET", QStringLiteral("/files/photo"), 1000, 37, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    server.script(test.method, test.path,
                  ScriptedAnswer::response(HttpResponse::bytes(QByteArray(test.bodySize, '{'), "application/json"))
                      .cutAfter(test.sent));
    auto request = client->prepare(test.method, test.path);
    // A save path is all that separates a download from an ordinary request here; both go through
    // the same fetch().
    if (test.download) request.savePath = saved;
    const RequestError error = failureOf(client->fetch(request));
    EXPECT_EQ(error.kind(), RequestError::Kind::connection);
    // The error carries no response, so a caller can't mistake the cut-off part for something the
    // server decided. For the registration this means that the outcome is unknown, not refused.
    EXPECT_FALSE(error.hasResponse());
  }
  QFile kept(saved);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The 37 bytes that did arrive must not show up here, neither in place of the old content nor
  // added to it.
  EXPECT_EQ(kept.readAll(), QByteArray("the photo saved before"));

  // Whole, the download replaces the file.
  server.script("GET", QStringLiteral("/files/photo"),
                ScriptedAnswer::response(HttpResponse::bytes(QByteArray(1000, 'p'), "image/jpeg")));
  resultOf(client->download(QStringLiteral("/files/photo"), saved));
  EXPECT_EQ(QFile(saved).size(), 1000);
}

TEST_F(HttpFaults, AHeadAnswerEndsWithItsHeadersOnAConnectionKeptOpen) {
  // A server that answers a HEAD with headers alone, no length, and keeps
  // the connection: the answer is whole once its headers are in.
  core::FakeClock fake;
  // The fake clock is never moved in this test, so no deadline can end the request: it finishes
  // because of the headers or not at all.
  core::ScopedClockOverride useFake(fake);
  // A bare socket server gives control over each byte of the answer, including the lack of a
  // Content-Length.
  QTcpServer raw;
  ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
  QList<QTcpSocket*> open;
  QByteArray asked;
  QObject::connect(&raw, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = raw.nextPendingConnection();
    open.append(socket);
    // The request head may arrive in several reads, so it is collected in `asked` and answered
    // once the blank line that ends it is there. The socket is not closed afterwards.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &asked] {
      asked += socket->readAll();
      if (asked.contains("\r\n\r\n")) {
        socket->write("HTTP/1.1 200 OK\r\nUpload-Offset: 42\r\nConnection: keep-alive\r\n\r\n");
      }
    });
  });
  HttpClient headClient(QStringLiteral("http://127.0.0.1:%1").arg(raw.serverPort()));
  PendingTask<HttpReply> head(headClient.fetch(headClient.prepare("HEAD", QStringLiteral("/files/1"))));
  ASSERT_TRUE(until([&] { return head.done(); })) << "the HEAD waited for a body";
  EXPECT_TRUE(asked.startsWith("HEAD /files/1 "));
  head.rethrow();
  ASSERT_TRUE(head.value());
  const HttpReply& reply = *head.value();
  EXPECT_EQ(reply.status, 200);
  bool offset = false;
  for (const auto& [name, value] : reply.headers) offset |= name == "Upload-Offset" && value == "42";
  EXPECT_TRUE(offset);
  // One connection was opened, so the answer did not come from a second attempt.
  EXPECT_EQ(open.size(), 1);
}

TEST_F(HttpFaults, DotSegmentsNeverLeaveThePathTheyWerePlacedIn) {
  server.route("GET", QStringLiteral("/api/recovery-codes/<id>"), [](const devserver::HttpRequest&) {
    return HttpResponse::json(QJsonObject{});
  });
  struct Case {
    QString id;
    bool sent;
  };
  // A segment of exactly one or two dots means "here" or "one up" in a URL, even when the dots are
  // percent-encoded, so those four are refused. "..." and "a.b" merely contain dots. "../x" may go
  // out because pathSegment() makes it a single segment that stays under the prefix.
  const Case cases[] = {
      {QStringLiteral(".."), false}, {QStringLiteral("."), false},   {QStringLiteral("%2E%2E"), false},
      {QStringLiteral("%2e"), false}, {QStringLiteral("..."), true}, {QStringLiteral("../x"), true},
      {QStringLiteral("a.b"), true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.id.toStdString());
    // Each case starts with an empty log; otherwise the requests of earlier cases would spoil both
    // the count of 1 and the check that nothing was sent.
    server.requestLog().clear();
    // An id already encoded by a caller reaches the path as it stands.
    const QString segment = test.id.startsWith(QLatin1Char('%')) ? test.id : core::pathSegment(test.id);
    // A refused path shows up as a failure of the task, not as an exception from get() itself, so
    // both branches can take the task from here.
    auto task = client->get(QStringLiteral("/api/recovery-codes/") + segment);
    if (test.sent) {
      resultOf(std::move(task));
      ASSERT_EQ(server.requestLog().size(), 1);
      EXPECT_TRUE(server.requestLog().last().path.startsWith(QStringLiteral("/api/recovery-codes/")));
    } else {
      const RequestError error = failureOf(std::move(task));
      EXPECT_EQ(error.kind(), RequestError::Kind::other);
      EXPECT_TRUE(server.requestLog().isEmpty()) << "nothing is sent";
    }
  }
}

TEST_F(HttpFaults, LargeAnswersAreDecodedWholeUpToTheCapAndRefusedBeyondIt) {
  // Large enough to be decoded off the calling thread.
  QJsonArray items;
  // Each text is 100 characters of two bytes in UTF-8, so 3000 items make more than 600,000 bytes.
  // Characters of more than one byte also reveal a body that was split or decoded wrongly.
  for (int i = 0; i < 3000; ++i) {
    items.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("text"), QString(100, u'é')}});
  }
  // Guards the premise of the test: if the threshold is raised, this fails instead of the test
  // quietly covering the decoding of small answers.
  ASSERT_GT(QJsonDocument(items).toJson(QJsonDocument::Compact).size(), core::HttpTransport::kDecodeAwayFrom * 2);
  server.script("GET", QStringLiteral("/api/posts"), ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), items}}));
  const HttpReply large = resultOf(client->get(QStringLiteral("/api/posts")));
  EXPECT_EQ(large.object().value(QStringLiteral("data")).toArray(), items);

  // The cap is tested on both sides, with one byte more than allowed and then with exactly the
  // allowed size, so an off-by-one in the comparison would be caught.
  const qint64 cap = core::HttpRequestOptions::kMaxAnswerBytes;
  server.script("GET", QStringLiteral("/api/posts"),
                ScriptedAnswer::response(HttpResponse::bytes(QByteArray(cap + 1, ' '), "application/json")));
  const RequestError tooLarge = failureOf(client->get(QStringLiteral("/api/posts")));
  EXPECT_EQ(tooLarge.kind(), RequestError::Kind::other);
  // Refused paths also give the kind `other`, so the message is what shows that the size was the
  // reason.
  EXPECT_TRUE(tooLarge.message().contains(QStringLiteral("larger than"))) << tooLarge.message().toStdString();

  // Exactly at the cap is still an answer; a download has no cap.
  server.script("GET", QStringLiteral("/api/posts"),
                ScriptedAnswer::response(HttpResponse::bytes(QByteArray(cap, ' '), "application/json")));
  EXPECT_EQ(resultOf(client->get(QStringLiteral("/api/posts"))).body.size(), cap);
  QTemporaryDir folder;
  server.script("GET", QStringLiteral("/files/big"),
                ScriptedAnswer::response(HttpResponse::bytes(QByteArray(cap + 1, 'b'), "video/mp4")));
  resultOf(client->download(QStringLiteral("/files/big"), folder.filePath(QStringLiteral("big.mp4"))));
  // The same cap + 1 bytes that were refused as an ordinary answer arrive whole when they go to a
  // file.
  EXPECT_EQ(QFile(folder.filePath(QStringLiteral("big.mp4"))).size(), cap + 1);
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// A server that reads request bodies at 20 KB/s (1 KB every 50 ms), or not at
// all, and answers {} once a body is whole.
class ThrottledServer : public QObject {
 public:
  // Each connection gets its own timer and buffer. A tick takes up to 1024 bytes and looks for a
  // complete request in what has been collected; 20 ticks a second give the 20 KB/s. With `reads`
  // false the ticks do nothing and the sender's bytes pile up.
  explicit ThrottledServer(bool reads) : reads_(reads) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      socket->setParent(this);
      // Without this limit Qt would read ahead into its own buffer as fast as data came, and the
      // slow reads below would not hold the sender back.
      socket->setReadBufferSize(1024);
      auto* pace = new QTimer(socket);
      auto buffer = std::make_shared<QByteArray>();
      connect(pace, &QTimer::timeout, socket, [this, socket, buffer] {
        if (!reads_) return;
        buffer->append(socket->read(1024));
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        // Header names are case-insensitive, so the head is lowercased before the search. The 15
        // further down is the length of "content-length:", and a request without that header
        // counts as having no body.
        const QByteArray head = buffer->left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        const qsizetype length = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toLongLong();
        // What follows the head and its four-byte blank line is body. After an answer the buffer
        // is empty and the ticks return before this line, so the last body's size stays readable
        // for the test.
        received = buffer->size() - end - 4;
        if (received < length) return;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        // Clearing the buffer makes the answer go out once and lets another request on the same
        // connection start afresh.
        buffer->clear();
      });
      pace->start(50);
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  qint64 received = 0;

 private:
  bool reads_;
  QTcpServer server_;
};

// Bytes handed to a slow link sit in the connection's buffers long after the
// last send report: they count as moving while a link of 16 KB/s would still
// be taking them, so a 20 KB/s upload gets through a short idle deadline; a
// link that takes nothing times out once that time has passed too.
TEST(SlowLinks, AnUploadAtTwentyKilobytesASecondCompletesAndAStalledLinkTimesOut) {
  ThrottledServer slow(true);
  HttpClient client(slow.url());
  // This half runs on the real clock: 24 KB at 20 KB/s take about 1.2 s, six times the idle
  // deadline of 200 ms. It passes only if buffered bytes count as movement. The answer deadline is
  // left empty.
  client.setDeadlines(HttpDeadlines{5s, 200ms, {}});
  auto request = client.prepare("PATCH", QStringLiteral("/upload"));
  request.rawBody = QByteArray(24 * 1024, 'v');
  request.setHeader("Content-Type", "application/offset+octet-stream");
  const HttpReply reply = resultOf(client.fetch(request));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(slow.received, 24 * 1024);

  core::FakeClock fake;
  // Set only now, because the upload above had to be measured in real time.
  core::ScopedClockOverride useFake(fake);
  ThrottledServer stalled(false);
  HttpClient stuck(stalled.url());
  stuck.setDeadlines(HttpDeadlines{5s, 200ms, {}});
  qint64 sent = 0;
  auto upload = stuck.prepare("PATCH", QStringLiteral("/upload"));
  upload.rawBody = QByteArray(24 * 1024, 'v');
  upload.onSendProgress = [&sent](qint64 bytes, qint64) { sent = bytes; };
  PendingTask<HttpReply> pending(stuck.fetch(upload));
  // All 24 KB are reported as sent although this server reads nothing: the report says that the
  // connection took the bytes, not that they arrived.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent == 24 * 1024; }, 10000));
  fake.advance(1500ms);  // 24 KB take 1.5 s at 16 KB/s, plus the 200 ms
  QCoreApplication::processEvents();
  EXPECT_FALSE(pending.done()) << "the buffered bytes may still be on their way";
  // 1.8 s in total, past the 1.7 s made up of 1.5 s for the buffered bytes and 0.2 s of idle time.
  fake.advance(300ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pending.done(); }, 10000));
  const RequestError error = failureOf(pending);
  EXPECT_EQ(error.kind(), RequestError::Kind::timeout);
  EXPECT_TRUE(error.message().startsWith(QStringLiteral("nothing sent or received for 0.2 s past the 1.5 s")))
      << error.message().toStdString();
}

}  // namespace
}  // namespace quorvel::testing
