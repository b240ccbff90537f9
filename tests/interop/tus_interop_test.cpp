// The tus client against an independent tus server (@tus/server with its file
// store, from npm): a whole upload in 10 MiB chunks.

#include "support/task_result.h"

#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/net/tus_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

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
  // `cutAfter` bytes (0: never).
  void startServer(qint64 cutAfter = 0) {
    const QString script = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/interop/tus_server.js");
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/interop/node_modules/@tus/server")))
        << "scripts/setup installs the interop packages";
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("node"), {script, store.path(), QString::number(cutAfter)});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(), port > 0; }, 10000)) << "the server did not listen";
  }
  void readLines() {
    while (server.canReadLine()) {
      const QByteArray line = server.readLine().trimmed();
      if (line.startsWith("listening ")) port = line.mid(10).toInt();
      if (line.startsWith("PATCH ")) patches.append(line.mid(6).toLongLong());
      if (line == "cut") ++cuts;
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

}  // namespace
}  // namespace quorvel::testing
