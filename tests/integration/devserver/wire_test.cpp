// The local backend at the byte level: framing that QNetworkAccessManager does
// not exercise, the websocket hand-over and the program itself.
#include "devserver/dev_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include "support/child_environment.h"

#include <csignal>

using quorvel::devserver::DevServer;
using quorvel::devserver::HttpRequest;
using quorvel::devserver::HttpResponse;

namespace {

// Drives the local backend with raw bytes, and as a separate program, and checks the answers that
// come back. The fixture starts a DevServer with an echo route and connects a plain socket to it;
// its tests write requests by hand and collect the answers through readAnswers. Server and client
// share one thread there, so waits go through QSignalSpy, which runs the event loop; a blocking
// wait would starve the server. The websocket test passes upgraded sockets to a QWebSocketServer,
// and the last test starts the built program and stops it with a signal.
constexpr int kWireWaitMs = 5000;

// Reads from the socket until `count` complete answers (by Content-Length)
// have arrived or the connection closed; bounded by kWireWaitMs per read. The
// server shares this thread, so waiting runs the event loop.
QList<QByteArray> readAnswers(QTcpSocket& socket, int count) {
  QSignalSpy readyRead(&socket, &QTcpSocket::readyRead);
  QByteArray data = socket.readAll();
  QList<QByteArray> answers;
  for (;;) {
    // The whole buffer is parsed again after each read, so a half-received answer needs no saved
    // state.
    answers.clear();
    qsizetype pos = 0;
    for (;;) {
      const qsizetype headEnd = data.indexOf("\r\n\r\n", pos);
      if (headEnd < 0) break;
      const QByteArray head = data.mid(pos, headEnd - pos).toLower();
      const qsizetype at = head.indexOf("content-length:");
      // A head without the field counts as length 0, so an interim 100 Continue would pass for a
      // complete answer. When the field is the last header line, no CRLF follows it in head; the
      // computed length is then negative and mid() runs to the end of head.
      const qsizetype length =
          at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
      // The 4 is the blank line after the head: with headEnd 60 and a length of 12, 76 bytes must
      // be there.
      if (data.size() < headEnd + 4 + length) break;
      answers.append(data.mid(pos, headEnd + 4 + length - pos));
      pos = headEnd + 4 + length;
    }
    // The state is tested after the parse, so bytes read just before a close still count. The
    // result can be shorter than count after a close or timeout, and longer when further answers
    // were already buffered.
    if (answers.size() >= count || socket.state() != QAbstractSocket::ConnectedState) break;
    // wait() only notices signals emitted while it runs, so bytes that are already buffered are
    // taken without waiting.
    if (socket.bytesAvailable() == 0 && !readyRead.wait(kWireWaitMs)) break;
    data += socket.readAll();
  }
  return answers;
}

class WireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    server.route("POST", "/echo", [](const HttpRequest& r) {
      return HttpResponse::bytes(r.body, "application/octet-stream");
    });
    connect(socket);
  }

  void connect(QTcpSocket& s) {
    QSignalSpy connected(&s, &QTcpSocket::connected);
    s.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(connected.wait(kWireWaitMs));
  }

  // Declared before the socket, so the socket is destroyed first, while the server still exists.
  DevServer server;
  QTcpSocket socket;
};

TEST_F(WireTest, ChunkedBodiesAndPipelinedRequestsAreAnsweredInOrder) {
  // The chunks carry 5 and 7 bytes, "hello" and ", world"; the ";ext=1" extension is not part of
  // the data and the 0 chunk ends the body. The next request starts right behind it, so a wrong
  // chunk count would spoil the two that follow.
  socket.write(
      "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
      "5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\n\r\n"
      "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
      "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n");
  const QList<QByteArray> answers = readAnswers(socket, 3);
  ASSERT_EQ(answers.size(), 3);
  EXPECT_TRUE(answers[0].startsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(answers[0].endsWith("\r\n\r\nhello, world"));
  EXPECT_TRUE(answers[1].endsWith("\r\n\r\nabc"));
  EXPECT_TRUE(answers[2].contains("\"version\""));
  ASSERT_EQ(server.requestLog().size(), 3);
  // The log holds the decoded body, without chunk sizes.
  EXPECT_EQ(server.requestLog().all().first().body, "hello, world");
}

TEST_F(WireTest, ARequestSplitAcrossWritesIsAssembled) {
  // The first answer proves the server has read the start of the second
  // request, which arrived in the same write.
  socket.write("GET /api/version HTTP/1.1\r\nHost: x\r\n\r\nPOST /echo HTTP/1.1\r\nContent-");
  ASSERT_EQ(readAnswers(socket, 1).size(), 1);
  // Completes the header name cut after "Content-" and brings only half of the 4-byte body.
  socket.write("Length: 4\r\n\r\nda");
  // Without the flush both halves could wait in the socket's buffer and leave as one write.
  socket.flush();
  socket.write("ta");
  const QList<QByteArray> answers = readAnswers(socket, 1);
  ASSERT_EQ(answers.size(), 1);
  EXPECT_TRUE(answers[0].endsWith("\r\n\r\ndata"));
}

TEST_F(WireTest, AClientExpectingContinueIsToldToSendItsBody) {
  socket.write("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
  QSignalSpy readyRead(&socket, &QTcpSocket::readyRead);
  ASSERT_TRUE(readyRead.wait(kWireWaitMs));
  // Read by hand because readAnswers would count this head as an answer. The exact match also
  // shows that no final answer came before the body was sent.
  EXPECT_EQ(socket.readAll(), "HTTP/1.1 100 Continue\r\n\r\n");
  socket.write("body");
  const QList<QByteArray> answers = readAnswers(socket, 1);
  ASSERT_EQ(answers.size(), 1);
  EXPECT_TRUE(answers[0].startsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(answers[0].endsWith("\r\n\r\nbody"));
}

TEST_F(WireTest, ConnectionCloseIsHonouredAndGarbageGets400) {
  socket.write("GET /api/version HTTP/1.1\r\nConnection: close\r\n\r\n");
  QList<QByteArray> answers = readAnswers(socket, 1);
  ASSERT_EQ(answers.size(), 1);
  EXPECT_TRUE(answers[0].contains("Connection: close"));
  QSignalSpy disconnected(&socket, &QTcpSocket::disconnected);
  // The disconnect may already have happened while readAnswers ran the event loop. The spy would
  // then wait for a signal that is past, so the state is looked at first.
  EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState ||
              disconnected.wait(kWireWaitMs));

  QTcpSocket other;
  connect(other);
  // The blank line completes the head, so the server has a whole request line to reject and is not
  // left waiting for more.
  other.write("NONSENSE\r\n\r\n");
  answers = readAnswers(other, 1);
  ASSERT_EQ(answers.size(), 1);
  EXPECT_TRUE(answers[0].startsWith("HTTP/1.1 400 "));
}

TEST(DevServerWebSocket, UpgradeRequestsAreHandedToAWebSocketServer) {
  DevServer server;
  ASSERT_TRUE(server.start());
  {
    QWebSocketServer sockets(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    // The handler holds a reference to sockets, which dies at the end of the inner block, before
    // the server. That is why the handler is cleared as the last step of the block.
    server.setUpgradeHandler([&sockets](QTcpSocket* socket, const HttpRequest& head) {
      if (head.path != "/ws") return false;
      socket->setParent(&sockets);  // handleConnection leaves the socket unowned
      sockets.handleConnection(socket);
      return true;
    });
    QObject::connect(&sockets, &QWebSocketServer::newConnection, [&sockets] {
      QWebSocket* peer = sockets.nextPendingConnection();
      peer->setParent(&sockets);
      QObject::connect(peer, &QWebSocket::textMessageReceived, peer,
                       [peer](const QString& text) { peer->sendTextMessage("echo:" + text); });
    });

    QWebSocket client;
    QSignalSpy connected(&client, &QWebSocket::connected);
    QSignalSpy message(&client, &QWebSocket::textMessageReceived);
    // Only scheme and path are replaced; host and port stay those of the running server.
    QUrl url = server.baseUrl();
    url.setScheme("ws");
    url.setPath("/ws");
    client.open(url);
    ASSERT_TRUE(connected.wait(kWireWaitMs));
    client.sendTextMessage("hi");
    ASSERT_TRUE(message.wait(kWireWaitMs));
    EXPECT_EQ(message.first().first().toString(), "echo:hi");
    // The upgrade request is logged once; the text messages that follow add no entries.
    ASSERT_EQ(server.requestLog().size(), 1);
    EXPECT_EQ(server.requestLog().last().path, "/ws");
    server.setUpgradeHandler({});
  }
}

TEST(DevServerProgram, WritesItsPortServesAndQuitsOnSigterm) {
  const QString program =
      QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../bin/quorvel_devserver");
  ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
  QTemporaryDir dir;
  const QString portFile = dir.filePath("port");

  QProcess process;
  process.setProcessEnvironment(quorvel::testing::childEnvironment());
  // Port 0 lets the system pick a free port, so the real one has to be learned from the port file.
  // The build number comes back in the version answer below.
  process.start(program, {"--port", "0", "--port-file", portFile, "--build-number", "1300"});
  // The program builds its seeded content before it listens: on a loaded
  // machine that takes several seconds.
  constexpr int kProgramStartMs = 60000;
  ASSERT_TRUE(process.waitForStarted(kProgramStartMs));
  // The first output line is the sign that the program is ready; the port file is opened only
  // after it.
  ASSERT_TRUE(process.waitForReadyRead(kProgramStartMs));
  const QString line = QString::fromUtf8(process.readLine()).trimmed();
  QFile file(portFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // toInt() gives 0 for empty or unreadable text, which the next check catches.
  const int port = file.readAll().trimmed().toInt();
  EXPECT_GT(port, 0);
  EXPECT_EQ(line, QStringLiteral("http://127.0.0.1:%1").arg(port));

  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  // A blocking wait works here because the server runs in its own process.
  ASSERT_TRUE(socket.waitForConnected(kWireWaitMs));
  socket.write("GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n");
  const QList<QByteArray> answers = readAnswers(socket, 1);
  ASSERT_EQ(answers.size(), 1);
  EXPECT_TRUE(answers[0].endsWith("{\"version\":1300}"));

  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(kWireWaitMs));
  // A process killed by an unhandled SIGTERM would be reported as CrashExit, so this shows that
  // the program handles the signal and ends by itself.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
