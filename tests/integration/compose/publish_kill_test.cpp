// Publishing survives being killed: a child process publishes posts with two
// pictures and a video each, and is killed with SIGKILL at random moments
// while the local backend goes on. Every post is published exactly once, and
// no file whose upload the child had kept as finished is sent again.

#include "compose_fixture.h"

#include "core/async/fake_clock.h"
#include "core/storage/memory_secure_storage.h"
#include "data/services/post_upload_jobs.h"
#include "support/child_environment.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

QString killBody(int post) { return QStringLiteral("Kill test post %1").arg(post); }

// The files of post k: two pictures and a video, each unlike any other.
struct KillMedia {
  QString pictureA, pictureB, video;
};
KillMedia killMedia(const QString& folder, int post) {
  QDir().mkpath(folder);
  KillMedia media{QDir(folder).filePath(QStringLiteral("%1-a.png").arg(post)),
                  QDir(folder).filePath(QStringLiteral("%1-b.png").arg(post)),
                  QDir(folder).filePath(QStringLiteral("%1.mp4").arg(post))};
  int n = 0;
  for (const QString& path : {media.pictureA, media.pictureB}) {
    if (QFileInfo::exists(path)) continue;
    QImage image(40 + post, 30 + n++, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((post * 37 + n * 90) % 360, 200, 200));
    image.save(path);
  }
  if (!QFileInfo::exists(media.video)) {
    QSaveFile out(media.video);
    out.open(QIODevice::WriteOnly);
    QByteArray block(64 * 1024, char(post));
    for (int i = 0; i < 48; ++i) {
      block[0] = char(i);
      out.write(block);
    }
    out.write(QByteArray(post, 'k'));  // a size of its own
    out.commit();
  }
  return media;
}

void killLine(const QString& text) {
  std::printf("KILL: %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

// The child: publishes what is pending, then queues post QUORVEL_KILL_POST
// unless it was queued before, and publishes that. Its clock runs ten times
// as fast as the wall's (the pause after a picture, the retries).
TEST(KillChild, DISABLED_Publishes) {
  const QString dir = qEnvironmentVariable("QUORVEL_KILL_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "started by PublishKill only";
  const QString base = qEnvironmentVariable("QUORVEL_KILL_BASE");
  const QString channel = qEnvironmentVariable("QUORVEL_KILL_CHANNEL");
  const int post = qEnvironmentVariableIntValue("QUORVEL_KILL_POST");
  qputenv("XDG_DATA_HOME", QDir(dir).filePath(QStringLiteral("data")).toLocal8Bit());
  // Each child's clock starts at the wall's time, as a restarted client's
  // does: a pending post's id (and with it its create's idempotency key) is
  // the time it was made, and children that all started at one fake moment
  // would give two posts one key.
  core::FakeClock clock(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride scope(clock);
  QTimer fast;
  QObject::connect(&fast, &QTimer::timeout, [&clock] { clock.advance(100ms); });
  fast.start(10);

  appEnv().loadFromString(QStringLiteral("BASE_URL=") + base + QStringLiteral("\nMESSAGING_BASE_URL=") + base +
                          QStringLiteral("\nMESSENGER_BASE_URL=") + base + QStringLiteral("\nSUPPORTER_BASE_URL=") +
                          base + QStringLiteral("\nMESSAGE_HUB=") + base + QStringLiteral("/hub\n"));
  auto storage = std::make_shared<core::MemorySecureStorage>();
  const QString secretsPath = QDir(dir).filePath(QStringLiteral("secrets.json"));
  QFile secrets(secretsPath);
  if (secrets.open(QIODevice::ReadOnly)) {
    const QJsonObject values = QJsonDocument::fromJson(secrets.readAll()).object();
    for (auto it = values.begin(); it != values.end(); ++it) resultOf(storage->write(it.key(), it.value().toString()));
  }
  auto navigator = std::make_shared<RouteStackNavigator>();
  core::ProviderContainer container(
      {}, {secureStorageProvider.overrideWith([storage](const core::Ref&) -> std::shared_ptr<core::SecureStorage> {
             return storage;
           }),
           routeNavigatorProvider.overrideWith(
               [navigator](const core::Ref&) -> std::shared_ptr<RouteNavigator> { return navigator; }),
           packageInfoProvider.overrideWithValue(
               PackageInfo{.version = QStringLiteral("1.1.9"), .buildNumber = QStringLiteral("1109")})});
  core::ProviderSubscription keepDatabase = container.listen(driftDatabaseProvider, [](auto, auto&) {});
  resultOf(container.future(driftDatabaseProvider));
  resultOf(container.future(tokenProvider));
  if (!currentToken(container.read(tokenProvider))) {
    resultOf(container.read(authServiceProvider)
                 ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    container.flush();
  }
  {
    QJsonObject values;
    for (auto it = storage->values().begin(); it != storage->values().end(); ++it) values.insert(it.key(), it.value());
    QSaveFile out(secretsPath);
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(values).toJson());
    out.commit();
  }
  killLine(QStringLiteral("ready"));

  std::shared_ptr<PostDao> dao = container.read(postDaoProvider);
  // What the rows keep is told as soon as it is seen: a file told of as
  // finished was finished before any later kill.
  QSet<QString> told;
  QTimer rows;
  bool reading = false;
  QObject::connect(&rows, &QTimer::timeout, [&] {
    if (reading) return;
    reading = true;
    auto read = [](std::shared_ptr<PostDao> d) -> QCoro::Task<QList<PendingAttachmentsTableData>> {
      co_return co_await d->get<PendingAttachmentsTableData>();
    };
    const QList<PendingAttachmentsTableData> attachments = resultOf(read(dao));
    for (const PendingAttachmentsTableData& row : attachments) {
      const QString name = QFileInfo(row.path).fileName();
      QString line;
      if (row.isUploaded) line = QStringLiteral("done ") + name;
      else if (row.uploadUrl && row.attachmentId) line = QStringLiteral("address ") + name + QLatin1Char(' ') + *row.attachmentId;
      if (!line.isEmpty() && !told.contains(line)) {
        told.insert(line);
        killLine(line);
      }
    }
    reading = false;
  });
  rows.start(5);

  std::shared_ptr<PostUploadJobs> jobs = container.read(postUploadJobsProvider);
  std::shared_ptr<PostPublishService> publisher = container.read(postPublishServiceProvider);
  const QString queuedPath = QDir(dir).filePath(QStringLiteral("queued.txt"));
  auto queued = [&] {
    QFile file(queuedPath);
    if (!file.open(QIODevice::ReadOnly)) return QList<int>();
    QList<int> posts;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (!line.isEmpty()) posts.append(line.toInt());
    }
    return posts;
  };
  for (;;) {
    const QList<PendingPostsTableData> pending = resultOf(dao->get<PendingPostsTableData>());
    if (!pending.isEmpty()) {
      qint64 newest = pending.first().id;
      for (const auto& row : pending) newest = std::max(newest, row.id);
      PostUploadJobs::Watch watch = jobs->watch(newest);
      ASSERT_TRUE(QTest::qWaitFor([&] { return resultOf(dao->get<PendingPostsTableData>()).isEmpty(); }, 60000));
      continue;
    }
    if (post <= 0 || queued().contains(post)) break;
    const KillMedia media = killMedia(QDir(dir).filePath(QStringLiteral("media")), post);
    QList<PendingAttachmentModel> files;
    int order = 0;
    for (const auto& [type, path] : {std::pair{QStringLiteral("image"), media.pictureA},
                                     std::pair{QStringLiteral("video"), media.video},
                                     std::pair{QStringLiteral("image"), media.pictureB}}) {
      files.append(PendingAttachmentModel{.order = order++, .type = type, .path = path, .size = QFileInfo(path).size()});
    }
    resultOf(publisher->createPendingPost(killBody(post), channel, files, QStringLiteral("post")));
    QFile list(queuedPath);
    list.open(QIODevice::Append);
    list.write(QByteArray::number(post) + '\n');
    list.close();
    killLine(QStringLiteral("queued %1").arg(post));
  }
  killLine(QStringLiteral("idle"));
  keepDatabase = {};
}

class PublishKill : public ComposeFixture {
 protected:
  static QByteArray logTail(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().right(4000);
  }
  // Runs the child for post k; kills it once `killAt` says so (never when
  // none is given). Returns its KILL lines.
  QStringList runChild(int post, std::function<bool()> killAt) {
    QProcess child;
    QProcessEnvironment env = childEnvironment();
    env.insert(QStringLiteral("QUORVEL_KILL_DIR"), work.path());
    env.insert(QStringLiteral("QUORVEL_KILL_BASE"), base);
    env.insert(QStringLiteral("QUORVEL_KILL_CHANNEL"), postingChannel());
    env.insert(QStringLiteral("QUORVEL_KILL_POST"), QString::number(post));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // The child's log goes to a file: a pipe nobody reads would stop it once full.
    const QString log = QDir(work.path()).filePath(QStringLiteral("child-%1.log").arg(post));
    child.setStandardErrorFile(log);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=KillChild.*")});
    EXPECT_TRUE(child.waitForStarted(10000));
    bool killed = false;
    QByteArray output;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          output += child.readAllStandardOutput();
          if (child.state() == QProcess::NotRunning) return true;
          if (killAt && !killed && killAt()) {
            child.kill();  // SIGKILL
            killed = true;
          }
          return false;
        },
        60000))
        << "the child did not end; its output:\n"
        << output.toStdString() << "\nthe end of its log:\n" << logTail(log).toStdString();
    if (child.state() != QProcess::NotRunning) child.kill();
    child.waitForFinished(5000);
    output += child.readAllStandardOutput();
    QStringList lines;
    for (const QByteArray& line : output.split('\n')) {
      if (line.startsWith("KILL: ")) lines.append(QString::fromUtf8(line.mid(6)));
    }
    if (!killAt) {
      EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
      EXPECT_TRUE(lines.contains(QStringLiteral("idle")));
    }
    return lines;
  }
  qsizetype requests() const { return server.requestLog().all().size(); }

  QTemporaryDir work;
};

TEST_F(PublishKill, EveryPostIsPublishedOnceAndNoFinishedFileIsSentAgain) {
  compose->processingPolls = 0;
#if defined(__SANITIZE_ADDRESS__)
  // Each child starts several times slower under the sanitizers: fewer trials there.
  constexpr int kTrials = 10;
#else
  constexpr int kTrials = 30;
#endif
  const int trials =
      qEnvironmentVariableIsSet("QUORVEL_KILL_TRIALS") ? qEnvironmentVariableIntValue("QUORVEL_KILL_TRIALS") : kTrials;
  // The child signs in and keeps its keys first, so that every trial opens
  // the same encrypted database.
  runChild(0, {});
  const qsizetype signedIn = requests();

  QRandomGenerator random(20261219);
  // A file told of as finished, and the request-log index from which on it
  // must not be sent again.
  QHash<QString, qsizetype> finishedBy;
  QHash<QString, QString> videoUid;
  QHash<QString, qsizetype> addressedBy;  // a video's address told: none is asked for it again
  int kills = 0;
  for (int trial = 1; trial <= trials; ++trial) {
    // A random moment: once a random number of requests reached the backend
    // (in the middle of a request, an answer or a pause), or at once.
    const qsizetype from = requests();
    const int after = random.bounded(0, 9);
    const int extraTurns = random.bounded(0, 40);
    int turns = 0;
    const QStringList lines = runChild(trial, [&] {
      if (requests() - from < after) return false;
      return turns++ >= extraTurns;
    });
    kills += lines.contains(QStringLiteral("idle")) ? 0 : 1;
    const qsizetype end = requests();
    for (const QString& line : lines) {
      const QStringList parts = line.split(QLatin1Char(' '));
      if (parts.first() == QLatin1String("done") && !finishedBy.contains(parts.at(1))) finishedBy.insert(parts.at(1), end);
      if (parts.first() == QLatin1String("address")) {
        videoUid.insert(parts.at(1), parts.at(2));
        if (!addressedBy.contains(parts.at(1))) addressedBy.insert(parts.at(1), end);
      }
    }
  }
  runChild(0, {});  // publishes what the last kill left

  // Exactly once: every queued post is on the server once, and no post twice.
  QFile queuedFile(QDir(work.path()).filePath(QStringLiteral("queued.txt")));
  ASSERT_TRUE(queuedFile.open(QIODevice::ReadOnly));
  QSet<int> queued;
  for (const QByteArray& line : queuedFile.readAll().split('\n')) {
    if (!line.isEmpty()) queued.insert(line.toInt());
  }
  QHash<QString, int> published;
  for (const QJsonObject& post : store->posts()) published[post.value(QStringLiteral("body")).toString()] += 1;
  int once = 0;
  int twice = 0;
  for (int post = 1; post <= trials; ++post) {
    const int count = published.value(killBody(post));
    if (queued.contains(post)) EXPECT_EQ(count, 1) << "post " << post;
    EXPECT_LE(count, 1) << "post " << post;
    once += count == 1;
    twice += count > 1;
  }

  // No finished file sent again; every video went up at one address.
  const QList<devserver::HttpRequest> log = server.requestLog().all();
  int resent = 0;
  int pictureUploads = 0;
  int addresses = 0;
  int videoRestarts = 0;
  QHash<QString, qint64> furthest;  // uid -> highest offset a PATCH started from
  const QString media = QDir(work.path()).filePath(QStringLiteral("media"));
  QHash<QString, QByteArray> pictureBytes;
  for (const QString& name : QDir(media).entryList({QStringLiteral("*.png")})) {
    QFile file(QDir(media).filePath(name));
    file.open(QIODevice::ReadOnly);
    pictureBytes.insert(name, file.readAll());
  }
  for (qsizetype i = signedIn; i < log.size(); ++i) {
    const devserver::HttpRequest& request = log.at(i);
    if (request.method == "POST" && request.path == QLatin1String("/api/images")) {
      ++pictureUploads;
      for (auto it = pictureBytes.begin(); it != pictureBytes.end(); ++it) {
        if (!request.body.contains(it.value())) continue;
        if (finishedBy.contains(it.key()) && i >= finishedBy.value(it.key())) {
          ++resent;
          ADD_FAILURE() << it.key().toStdString() << " was sent again";
        }
      }
    }
    if (request.method == "POST" && request.path == QLatin1String("/api/video-upload-url")) {
      ++addresses;
      const qint64 bytes = qint64(request.jsonObject().value(QStringLiteral("bytes")).toDouble());
      for (auto it = addressedBy.begin(); it != addressedBy.end(); ++it) {
        if (QFileInfo(QDir(media).filePath(it.key())).size() == bytes && i >= it.value()) {
          ++resent;
          ADD_FAILURE() << it.key().toStdString() << " asked for a second upload address";
        }
      }
    }
    if (request.method == "PATCH") {
      const QString uid = request.path.section(QLatin1Char('/'), -1);
      const qint64 offset = request.header("Upload-Offset").toLongLong();
      if (furthest.contains(uid) && offset < furthest.value(uid)) ++videoRestarts;
      furthest[uid] = std::max(furthest.value(uid), offset);
      for (auto it = videoUid.begin(); it != videoUid.end(); ++it) {
        if (it.value() == uid && finishedBy.contains(it.key()) && i >= finishedBy.value(it.key())) {
          ++resent;
          ADD_FAILURE() << it.key().toStdString() << " was sent again";
        }
      }
    }
  }
  EXPECT_EQ(resent, 0);
  EXPECT_EQ(videoRestarts, 0) << "a video upload never went back to an earlier offset";
  std::printf("Kill test: %d trials, %d killed, %d posts queued, %d published once, %d twice, %d picture uploads "
              "for %d pictures, %d upload addresses for %d videos, %d files sent again\n",
              trials, kills, int(queued.size()), once, twice, pictureUploads, int(queued.size()) * 2, addresses,
              int(queued.size()), resent);
}

}  // namespace
}  // namespace quorvel::testing
