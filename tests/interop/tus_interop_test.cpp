// The tus client against an independent tus server (@tus/server with its file
// store, from npm): a whole upload in 10 MiB chunks, a connection cut in the
// middle of a chunk, and a client that stops and comes back.

#include "support/pending_task.h"
#include "support/task_result.h"

#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/net/tus_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

constexpr qint64 kMiB = 1024 * 1024;

class TusInterop : public ::testing::Test {
 protected:
  void TearDown() override {
    if (server.state() != QProcess::NotRunning) {
      server.closeWriteChannel();
      if (!server.waitForFinished(3000)) server.kill();
      server.waitForFinished(3000);
    }
  }

  // Starts the server; the proxy in front of it cuts the first PATCH after
  // `cutAfter` bytes (0: never), or with `stall` holds the first PATCH past
  // offset 0 after that many bytes.
  void startServer(qint64 cutAfter = 0, bool stall = false) {
    const QString script = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/interop/tus_server.js");
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/interop/node_modules/@tus/server")))
        << "scripts/setup installs the interop packages";
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{script, store.path(), QString::number(cutAfter)};
    if (stall) arguments.append(QStringLiteral("stall"));
    server.start(QStringLiteral("node"), arguments);
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(), port > 0; }, 10000)) << "the server did not listen";
  }
  // Runs the event loop until the server's output makes the condition true.
  // (QTest::qWaitFor sleeps between its turns, which would slow an upload
  // under way to a trickle.)
  bool untilServerSays(const std::function<bool()>& condition) {
    readLines();
    if (condition()) return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&server, &QProcess::readyReadStandardOutput, &loop, [&] {
      readLines();
      if (condition()) loop.quit();
    });
    limit.start(10000);
    loop.exec();
    return condition();
  }
  void readLines() {
    while (server.canReadLine()) {
      const QByteArray line = server.readLine().trimmed();
      if (line.startsWith("listening ")) port = line.mid(10).toInt();
      if (line.startsWith("PATCH ")) patches.append(line.mid(6).toLongLong());
      if (line == "cut") ++cuts;
      if (line == "stalled") ++stalls;
    }
  }

  // A creation request (tus 1.0 creation extension): the upload's address.
  QString createUpload(qint64 length) {
    core::HttpClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    core::HttpRequestOptions create = client.prepare("POST", QStringLiteral("/files"));
    create.setHeader("Tus-Resumable", "1.0.0");
    create.setHeader("Upload-Length", QByteArray::number(length));
    const core::HttpReply reply = resultOf(client.fetch(create));
    EXPECT_EQ(reply.status, 201);
    for (const auto& [name, value] : reply.headers) {
      if (name.compare("Location", Qt::CaseInsensitive) == 0) {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)).resolved(QUrl(QString::fromLatin1(value))).toString();
      }
    }
    ADD_FAILURE() << "no Location";
    return {};
  }
  QString video(qint64 size) {
    const QString path = files.filePath(QStringLiteral("clip.mp4"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    QByteArray block(kMiB, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (qint64 written = 0; written < size; written += block.size()) {
      generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
      out.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
    return path;
  }
  // The file the server keeps for an upload address, byte for byte as the source.
  bool storedAsSent(const QString& uploadUrl, const QString& source) {
    QFile stored(QDir(store.path()).filePath(QUrl(uploadUrl).path().section(QLatin1Char('/'), -1)));
    QFile sent(source);
    if (!stored.open(QIODevice::ReadOnly) || !sent.open(QIODevice::ReadOnly)) return false;
    return stored.size() == sent.size() && stored.readAll() == sent.readAll();
  }

  QTemporaryDir store;
  QTemporaryDir files;
  QProcess server;
  int port = 0;
  QList<qint64> patches;
  int cuts = 0;
  int stalls = 0;
};

TEST_F(TusInterop, A25MiBUploadGoesIn10MiBChunksAndArrivesByteIdentical) {
  startServer();
  const QString path = video(25 * kMiB);
  const QString url = createUpload(25 * kMiB);
  QList<qint64> offsets;
  resultOf(core::TusClient().upload(url, path, [&](qint64 sent, qint64 total) {
    EXPECT_EQ(total, 25 * kMiB);
    offsets.append(sent);
  }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return readLines(), patches.size() >= 3; }, 5000));
  EXPECT_EQ(patches, (QList<qint64>{0, 10 * kMiB, 20 * kMiB}));
  EXPECT_TRUE(storedAsSent(url, path));
  ASSERT_FALSE(offsets.isEmpty());
  EXPECT_EQ(offsets.last(), 25 * kMiB);
  EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
}

TEST_F(TusInterop, AConnectionCutInTheMiddleOfAChunkResumesFromTheServersOffset) {
  startServer(3 * kMiB);
  const QString path = video(12 * kMiB);
  const QString url = createUpload(12 * kMiB);
  resultOf(core::TusClient().upload(url, path));
  ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(), cuts == 1 && patches.size() >= 2 && patches.last() > 0; }, 5000))
      << "PATCH offsets: " << patches.size();
  EXPECT_EQ(patches.first(), 0);
  // The network layer may send the cut request once more by itself; the
  // server refuses that copy (409) as its offset has moved. The PATCH that
  // finishes the upload starts where the server's file ended after the cut:
  // past the start, short of the 3 MiB the proxy let through.
  EXPECT_LE(patches.size(), 3);
  EXPECT_GT(patches.last(), 0);
  EXPECT_LT(patches.last(), 3 * kMiB);
  EXPECT_TRUE(storedAsSent(url, path));
}

TEST_F(TusInterop, AClientThatStopsAndComesBackResumesTheSameUpload) {
  // The proxy holds the second chunk after 2 MiB of it, so that the first
  // client is surely in the middle of it when it stops.
  startServer(2 * kMiB, true);
  const QString path = video(14 * kMiB);
  const QString url = createUpload(14 * kMiB);
  {
    // The first client stops there, as a client that is quit does.
    core::CancelToken stop;
    auto upload = [](QString url, QString path, core::CancelToken* stop) -> QCoro::Task<bool> {
      co_await core::TusClient().upload(url, path, {}, stop);
      co_return true;
    };
    PendingTask<bool> first(upload(url, path, &stop));
    ASSERT_TRUE(untilServerSays([&] { return stalls == 1; })) << "the proxy never held the chunk";
    stop.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done(); }, 10000));
    EXPECT_ANY_THROW(first.rethrow());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(), patches.size() == 2; }, 5000));
  resultOf(core::TusClient().upload(url, path));
  ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(), patches.size() >= 3; }, 5000));
  ASSERT_EQ(patches.size(), 3);
  EXPECT_EQ(patches.at(1), 10 * kMiB);
  // The new client went on from the server's offset: past the chunk's start
  // (the server kept what reached it), short of its end.
  EXPECT_GT(patches.at(2), 10 * kMiB);
  EXPECT_LE(patches.at(2), 12 * kMiB);
  EXPECT_TRUE(storedAsSent(url, path));
}

}  // namespace
}  // namespace quorvel::testing
