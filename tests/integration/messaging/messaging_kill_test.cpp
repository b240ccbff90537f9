#include "messaging_service_fixture.h"

#include "data/api/token_notifier.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <cstdio>

// Kills a client at random moments while it sends, with the local backend
// kept running, and checks that every message the member sent reaches the
// backend exactly once. The client is this test program started again as
// MessagingKillChild.SendsAndDrains.

namespace quorvel::testing {
namespace messaging_kill_test {

constexpr auto kChildFlag = "QUORVEL_MESSAGING_KILL_CHILD";
const QString kKillKey = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ=");

void say(const QByteArray& line) {
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The client: restarts (the drain of what it left), then sends a few
// messages, saying each once it is stored; then drains and says "done".
TEST(MessagingKillChild, SendsAndDrains) {
  if (qEnvironmentVariableIsEmpty(kChildFlag)) GTEST_SKIP() << "started by MessagingKill only";
  const QString base = qEnvironmentVariable("QUORVEL_KILL_BASE");
  const QString threadId = qEnvironmentVariable("QUORVEL_KILL_THREAD");
  const QString trial = qEnvironmentVariable("QUORVEL_KILL_TRIAL");
  const int count = qEnvironmentVariableIntValue("QUORVEL_KILL_COUNT");
  // The program's entry gave it folders of its own; the store lives on.
  qputenv("XDG_DATA_HOME", qgetenv("QUORVEL_KILL_HOME"));
  appEnv().loadFromString(QStringLiteral("BASE_URL=") + base + QStringLiteral("\nMESSAGING_BASE_URL=") + base +
                          QStringLiteral("\n"));
  auto storage = std::make_shared<core::MemorySecureStorage>();
  resultOf(storage->write(QStringLiteral("drift_db_key"), kKillKey));
  core::ProviderContainer c({}, {secureStorageProvider.overrideWithValue(std::static_pointer_cast<core::SecureStorage>(storage))});
  resultOf(c.notifier(tokenProvider).setToken(QStringLiteral("kill-token")));
  resultOf(c.future(messagingDriftDatabaseProvider));
  auto keep = c.listen(messagingServiceProvider, [](auto, auto&) {}, false);
  auto service = c.read(messagingServiceProvider);
  say("started");
  resultOf(service->drainOutbox());
  say("restarted");
  if (!resultOf(service->local().threadExistsLocally(threadId))) {
    resultOf(service->applyThreadEnvelopeResponse(resultOf(service->remote().getThread(threadId))));
  }
  for (int k = 0; k < count; ++k) {
    const MessagingMessageModel message = resultOf(service->sendMessagingMessage(
        {}, std::nullopt, QStringLiteral("me"), QStringLiteral("trial %1 message %2").arg(trial).arg(k), threadId));
    say("queued " + message.id().toUtf8());
  }
  // Drains until nothing is left (each send started one already).
  for (int pass = 0; pass < 50; ++pass) {
    QTest::qWaitFor([&] { return !service->isDraining(); }, 5000);
    if (resultOf(service->local().dao().listPendingOutboxOps()).isEmpty()) break;
    resultOf(service->drainOutbox());
  }
  say("done");
  resultOf((*c.read(messagingDriftDatabaseProvider).valueOrNull())->close());
}

class MessagingKill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("tmp"));
    store = std::make_shared<devserver::MessagingStore>();
    devserver::installMessagingRoutes(server, store, [s = store](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ") ? s->member : QString();
    });
    ASSERT_TRUE(server.start());
  }

  // Runs one client; kills it after its `killAfter`-th line when that is >= 0.
  QStringList runChild(int trial, int killAfter, bool* finished) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
    env.insert(QStringLiteral("QUORVEL_KILL_HOME"), home.filePath(QStringLiteral("data")));
    // A killed client leaves its own temporary folders behind: inside ours.
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QUORVEL_KILL_BASE"), server.baseUrl().toString());
    env.insert(QStringLiteral("QUORVEL_KILL_THREAD"), store->threads.at(2).id);
    env.insert(QStringLiteral("QUORVEL_KILL_TRIAL"), QString::number(trial));
    env.insert(QStringLiteral("QUORVEL_KILL_COUNT"), QStringLiteral("3"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList lines;
    QByteArray pending;
    bool killed = false;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
      pending += child.readAllStandardOutput();
      qsizetype at;
      while ((at = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(at);
        pending.remove(0, at + 1);
        if (killed || !(line == "started" || line == "restarted" || line == "done" || line.startsWith("queued "))) continue;
        lines.append(QString::fromUtf8(line));
        if (killAfter >= 0 && lines.size() > killAfter) {
          child.kill();
          killed = true;
        }
      }
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MessagingKillChild.SendsAndDrains")});
    EXPECT_TRUE(child.waitForStarted(10000));
    // The backend runs on this thread: the wait keeps it answering.
    EXPECT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 30000));
    *finished = !killed && child.exitStatus() == QProcess::NormalExit && lines.contains(QStringLiteral("done"));
    return lines;
  }

  QTemporaryDir home;
  devserver::DevServer server;
  std::shared_ptr<devserver::MessagingStore> store;
};

TEST_F(MessagingKill, EveryMessageSentReachesTheBackendExactlyOnceAcrossKills) {
#if defined(__SANITIZE_ADDRESS__)
  // Each child starts several times slower under the sanitizers: fewer trials there.
  constexpr int kTrials = 30;
#else
  constexpr int kTrials = 100;
#endif
  QStringList queued;
  int kills = 0;
  QRandomGenerator random(20261219);
  for (int trial = 0; trial < kTrials; ++trial) {
    // Lines: started, restarted, three queued, done: kill after one of the first five.
    const int killAfter = int(random.bounded(5));
    bool finished = false;
    const QStringList lines = runChild(trial, killAfter, &finished);
    if (!finished) ++kills;
    for (const QString& line : lines) {
      if (line.startsWith(QLatin1String("queued "))) queued.append(line.mid(7));
    }
  }
  bool finished = false;
  runChild(kTrials, -1, &finished);
  ASSERT_TRUE(finished) << "the last client drained and ended";

  int lost = 0;
  int twice = 0;
  for (const QString& clientId : queued) {
    const int copies = store->deliveries(clientId);
    if (copies == 0) ++lost;
    if (copies > 1) ++twice;
  }
  // Everything the clients stored locally went out once as well (also the
  // messages stored just before a kill, before they could be reported).
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
  const QString folder = applicationSupportDirectory();
  qputenv("XDG_DATA_HOME", previous);
  MessagingDatabase db(messagingDatabasePath(folder), kKillKey.toLatin1());
  const auto outbox = resultOf(db.messagingDao().listAllOutboxOps());
  const auto stored = resultOf(db.database().read([](core::db::SqliteConnection& c) {
    QList<QPair<QString, QString>> rows;
    for (const auto& row : c.select(QStringLiteral("SELECT client_id, send_state FROM messaging_messages WHERE client_id IS NOT NULL"))) {
      rows.append({row.value(QStringLiteral("client_id")).toString(), row.value(QStringLiteral("send_state")).toString()});
    }
    return rows;
  }));
  int storedNotSent = 0;
  for (const auto& [clientId, state] : stored) {
    if (state != QLatin1String("sent") || store->deliveries(clientId) != 1) ++storedNotSent;
  }
  std::printf("kill trials: %d, killed: %d, messages reported sent: %lld, stored: %lld, lost: %d, delivered twice: %d, "
              "outbox left: %lld\n",
              kTrials, kills, qlonglong(queued.size()), qlonglong(stored.size()), lost, twice, qlonglong(outbox.size()));
  EXPECT_GT(kills, kTrials / 2);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(storedNotSent, 0);
  EXPECT_TRUE(outbox.isEmpty());
  EXPECT_GE(stored.size(), queued.size());
  resultOf(db.close());
}

}  // namespace messaging_kill_test
}  // namespace quorvel::testing
