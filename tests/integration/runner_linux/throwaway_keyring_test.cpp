// The throwaway keyring that `make run`, the benchmarks and the runner's
// process tests start the client with (scripts/with-keyring): the client's
// keychain stores, reads and removes a secret there without a prompt, and
// without a keyring it fails instead of keeping the secret anywhere else.
//
// Each check runs in a child process of this test program, so that the
// keychain meets the session bus it is given at its first use.
#include "core/storage/keychain_secure_storage.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

const QString kThrowawayWithKeyring = QStringLiteral(QUORVEL_SOURCE_DIR "/scripts/with-keyring");
constexpr char kChildVariable[] = "QUORVEL_KEYRING_CHECK";
constexpr int kDeadlineMs = 60000;

// What a keychain call gave: its value, or the text of its failure.
struct KeyringOutcome {
  std::optional<QString> value;
  QString error;
};

QCoro::Task<KeyringOutcome> attempt(QCoro::Task<std::optional<QString>> call) {
  try {
    // Awaited on its own line: g++ 12 destroys a value awaited inside a
    // braced initialiser twice.
    std::optional<QString> value = co_await std::move(call);
    co_return KeyringOutcome{std::move(value), {}};
  } catch (const std::exception& e) {
    co_return KeyringOutcome{std::nullopt, QString::fromUtf8(e.what())};
  }
}

QCoro::Task<KeyringOutcome> attempt(QCoro::Task<void> call) {
  try {
    co_await std::move(call);
    co_return KeyringOutcome{};
  } catch (const std::exception& e) {
    co_return KeyringOutcome{std::nullopt, QString::fromUtf8(e.what())};
  }
}

bool isChild(const char* role) { return qEnvironmentVariable(kChildVariable) == QLatin1String(role); }

// Runs this test again in a child process (through `launcher` when given).
int runChild(const char* role, const QString& launcher, QProcessEnvironment env) {
  const QString self = QCoreApplication::applicationFilePath();
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                             .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
  env.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(role));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  if (launcher.isEmpty()) {
    child.start(self, {filter});
  } else {
    child.start(launcher, {self, filter});
  }
  if (!child.waitForFinished(kDeadlineMs)) {
    child.kill();
    child.waitForFinished();
    ADD_FAILURE() << "the check did not end (a keyring prompt waits for nobody)";
    return -1;
  }
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  return child.exitCode();
}

// Whether any file below `folder` holds `needle` as it stands.
bool anyFileHolds(const QString& folder, const QByteArray& needle) {
  QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) return true;
  }
  return false;
}

}  // namespace

TEST(ThrowawayKeyring, StoresReadsAndRemovesASecretWithoutAPrompt) {
  if (isChild("keyring")) {
    quorvel::core::KeychainSecureStorage storage(QStringLiteral("QuorvelKeyringCheck"));
    const QString secret = QStringLiteral("s3cret-value-of-the-keyring-check");

    const KeyringOutcome missing = QCoro::waitFor(attempt(storage.read(QStringLiteral("drift_db_key"))));
    EXPECT_EQ(missing.error, QString());
    EXPECT_FALSE(missing.value) << "a fresh keyring holds nothing";

    const KeyringOutcome written = QCoro::waitFor(attempt(storage.write(QStringLiteral("drift_db_key"), secret)));
    ASSERT_EQ(written.error, QString());
    const KeyringOutcome read = QCoro::waitFor(attempt(storage.read(QStringLiteral("drift_db_key"))));
    EXPECT_EQ(read.error, QString());
    EXPECT_EQ(read.value, secret);
    // The keyring keeps it encrypted: no file of the throwaway home has it.
    EXPECT_FALSE(anyFileHolds(qEnvironmentVariable("HOME"), secret.toUtf8()));

    const KeyringOutcome removed = QCoro::waitFor(attempt(storage.remove(QStringLiteral("drift_db_key"))));
    EXPECT_EQ(removed.error, QString());
    const KeyringOutcome gone = QCoro::waitFor(attempt(storage.read(QStringLiteral("drift_db_key"))));
    EXPECT_EQ(gone.error, QString());
    EXPECT_FALSE(gone.value);
    return;
  }
  // As on a machine without a desktop: no session bus yet.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  EXPECT_EQ(runChild("keyring", kThrowawayWithKeyring, env), 0);
}

TEST(ThrowawayKeyring, WithoutAKeyringSecretsFailInsteadOfLandingInAFile) {
  if (isChild("no-keyring")) {
    quorvel::core::KeychainSecureStorage storage(QStringLiteral("QuorvelKeyringCheck"));
    const QString secret = QStringLiteral("s3cret-value-without-a-keyring");
    const KeyringOutcome written = QCoro::waitFor(attempt(storage.write(QStringLiteral("drift_db_key"), secret)));
    EXPECT_NE(written.error, QString()) << "the write claimed success without a keyring";
    const KeyringOutcome read = QCoro::waitFor(attempt(storage.read(QStringLiteral("drift_db_key"))));
    EXPECT_NE(read.error, QString()) << "a read without a keyring must fail, not answer missing";
    // The failure says what is missing (it is what the start-up page shows).
    EXPECT_TRUE(read.error.contains(QStringLiteral("no keyring service answered"))) << read.error.toStdString();
    for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      EXPECT_FALSE(anyFileHolds(qEnvironmentVariable(folder), secret.toUtf8())) << folder;
    }
    return;
  }
  // A session bus address where nothing listens, and a home of its own to
  // look through afterwards (the test program gives the child its own
  // settings, data and cache folders).
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
  env.insert(QStringLiteral("HOME"), root.path());
  EXPECT_EQ(runChild("no-keyring", QString(), env), 0);
}
