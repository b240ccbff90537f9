/*
 * Runs appMain with start-up steps and an .env that each test chooses, then checks how the start
 * ended. A start can end early, when the failure callback gets a reason and the host has no
 * window, or it can go on to a root view whose window stays hidden until there is something to
 * show. Tests steer it from outside: by what the .env holds, by replacing a step with one that
 * throws, or by overriding the secure store that the database waits for. Work that goes on after
 * appMain returns needs the event loop, so those checks spin it with deadlines.
 */
#include "devserver/dev_server.h"
#include "main.h"
#include "shell/startup_failure_window.h"
#include "env/app_config.h"
#include "core/storage/memory_secure_storage.h"
#include "shell/app_host.h"
#include "env/device_providers.h"
#include "env/error_guard.h"
#include "kit/media_playback.h"
#include "shell/ui_binding.h"
#include "core/async/latch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Port 1 on the loopback address keeps requests to these services on this machine. The text ends
// in a newline, so a test can append a further setting directly and it lands on a line of its own.
constexpr const char* kBaseEnv =
    "BASE_URL=http://127.0.0.1:1\nMESSENGER_BASE_URL=http://127.0.0.1:1\n"
    "MESSAGE_HUB=http://127.0.0.1:1/hub\nSUPPORTER_BASE_URL=http://127.0.0.1:1\n";

// A bundle's assets folder with the given `.env` (none when text is null).
class Assets {
 public:
  // Null leaves the folder without an .env, whereas an empty string would still create an empty
  // one. The text is read only during construction, so a temporary string's c_str() is enough.
  explicit Assets(const char* envText) {
    if (!envText) return;
    QFile file(dir_.filePath(QStringLiteral(".env")));
    // A constructor cannot use ASSERT_*, because that macro returns a value-less statement from
    // the function; EXPECT_* records the failure and goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(envText);
  }
  QString path() const { return dir_.path(); }

 private:
  // The folder is deleted along with this object. The tests declare their Assets before the
  // AppHost, so the host is destroyed first and the folder outlasts it.
  QTemporaryDir dir_;
};

// Filled in by the failure callback; failed stays false when the callback never runs.
struct StartupOutcome {
  bool failed = false;
  QString reason;
};

StartupSteps stepsFor(const Assets& assets) {
  StartupSteps steps = defaultStartupSteps(assets.path());
  steps.startLocalization = [] {};
  // The database key lives in a store of the test's own.
  steps.overrides.push_back(
      secureStorageProvider.overrideWithValue(std::make_shared<core::MemorySecureStorage>()));
  return steps;
}

}  // namespace

TEST(Startup, MissingEnvEndsStartupWithoutAWindow) {
  Assets assets(nullptr);
  AppHost host;
  StartupOutcome outcome;
  QStringList printed;
  errorRouting().fallback = [&](std::exception_ptr e, const core::StackTrace&) {
    printed << core::errorText(e);
  };
  // No events are processed between this call and the checks, so both the printed error and the
  // callback must have arrived by the time appMain returns.
  appMain(host, stepsFor(assets), [&](const QString& reason) { outcome.failed = true; outcome.reason = reason; });
  EXPECT_TRUE(outcome.failed);
  // Exactly one entry: an error reported twice fails here too. It is an ASSERT because first()
  // below needs a non-empty list.
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed.first().contains("FileNotFoundError"));
  EXPECT_EQ(outcome.reason, printed.first()) << "the reason handed on is the error printed";
  EXPECT_EQ(host.container(), nullptr) << "the root view never ran";
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_FALSE(UiBinding::ensureInitialized().firstFrameAllowed());
}

TEST(Startup, AMediaEngineThatCannotStartEndsStartup) {
  Assets assets(kBaseEnv);
  AppHost host;
  StartupOutcome outcome;
  StartupSteps steps = stepsFor(assets);
  // The .env is complete here, so the failure comes from this step, and its message must come
  // through in the reason.
  steps.initMediaPlayback = [] { throw MediaEngineError("Media engine could not start: no audio"); };
  errorRouting().fallback = [](std::exception_ptr, const core::StackTrace&) {};
  appMain(host, std::move(steps), [&](const QString& reason) { outcome.failed = true; outcome.reason = reason; });
  EXPECT_TRUE(outcome.failed);
  EXPECT_TRUE(outcome.reason.contains("Media engine could not start: no audio")) << outcome.reason.toStdString();
  EXPECT_EQ(host.window(), nullptr);
}

TEST(Startup, AStartThatCannotFinishShowsWhyInAWindowOfItsOwn) {
  Assets assets(nullptr);
  AppHost host;
  errorRouting().fallback = [](std::exception_ptr, const core::StackTrace&) {};
  // Owned outside the callback, because a window held only inside it would be destroyed as soon as
  // the callback returned.
  std::unique_ptr<StartupFailureWindow> shown;
  int closed = 0;
  appMain(host, stepsFor(assets), [&](const QString& reason) {
    shown = showStartupFailure(reason, [&] { ++closed; });
  });
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(QGuiApplication::topLevelWindows().contains(shown.get()));
  EXPECT_TRUE(shown->reason().contains("FileNotFoundError")) << shown->reason().toStdString();
  EXPECT_EQ(closed, 0);
  // The count is read straight after this without running the event loop, so closing has to call
  // back at once, and only once.
  shown->close();
  EXPECT_EQ(closed, 1) << "closing the window ends the program";
  EXPECT_FALSE(shown->isVisible());
}

TEST(Startup, ABadFlagDuringStartupEndsIt) {
  const std::string env = std::string(kBaseEnv) + "DEBUG_PROVIDERS=yes\n";
  Assets assets(env.c_str());
  AppHost host;
  StartupOutcome outcome;
  errorRouting().fallback = [](std::exception_ptr, const core::StackTrace&) {};
  appMain(host, stepsFor(assets), [&](const QString& reason) { outcome.failed = true; outcome.reason = reason; });
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(host.window(), nullptr);
}

TEST(Startup, RunsTheRootViewWithTheMediaEngineLoadedOnlyAtItsFirstUse) {
  Assets assets(kBaseEnv);
  AppHost host;
  StartupOutcome outcome;
  appMain(host, stepsFor(assets), [&](const QString& reason) { outcome.failed = true; outcome.reason = reason; });
  ASSERT_FALSE(outcome.failed);
  EXPECT_TRUE(mediaPlaybackReady());
  EXPECT_FALSE(mediaEngineStarted());
  // An engine library that cannot be loaded fails that use with the
  // engine's message; the real one then starts.
  try {
    // The failed load must leave the engine not started, so that the plain call further down can
    // still start it.
    startMediaEngine("libquorvel-missing-media-engine.so");
    ADD_FAILURE() << "a missing engine started";
  } catch (const MediaEngineError& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Media engine could not be created")) << error.what();
  }
  EXPECT_FALSE(mediaEngineStarted());
  startMediaEngine();
  EXPECT_TRUE(mediaEngineStarted());
  ASSERT_NE(host.container(), nullptr);
  ASSERT_NE(host.window(), nullptr);
  EXPECT_EQ(host.window()->title(), "Quorvel");
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.rootState()->databaseReady(); }, 20000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.rootState()->isShellMounted(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.window()->isVisible(); }, 10000));
  QSignalSpy drawn(&host, &AppHost::firstFrameDrawn);
  EXPECT_TRUE(drawn.count() > 0 || drawn.wait(10000));
}

namespace {
// A secure store whose reads wait until the test opens the gate, so that the
// main database cannot open before then.
class GatedSecureStorage final : public core::SecureStorage {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    // The lookup comes after the wait, so a value written while the read is held back is still
    // found. The key is taken by value because the coroutine outlives the caller's expression.
    co_await gate_.wait();
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) co_return std::nullopt;
    co_return *it;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    values_.insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(QString key) override {
    values_.remove(key);
    co_return;
  }
  void open() { gate_.open(); }

 private:
  core::Latch gate_;
  QHash<QString, QString> values_;
};
}  // namespace

TEST(Startup, TheWindowStaysHiddenUntilTheDatabaseOpens) {
  Assets assets(kBaseEnv);
  AppHost host;
  StartupOutcome outcome;
  auto storage = std::make_shared<GatedSecureStorage>();
  // Built by hand instead of with stepsFor, which would add its own override for the same
  // provider.
  StartupSteps steps = defaultStartupSteps(assets.path());
  steps.startLocalization = [] {};
  steps.overrides.push_back(secureStorageProvider.overrideWithValue(storage));
  appMain(host, std::move(steps), [&](const QString& reason) { outcome.failed = true; outcome.reason = reason; });
  ASSERT_FALSE(outcome.failed);
  ASSERT_NE(host.window(), nullptr);
  // Gives queued start-up work a chance to run, so the window is not hidden merely because nothing
  // has happened yet.
  QCoreApplication::processEvents();
  EXPECT_FALSE(host.rootState()->databaseReady());
  EXPECT_FALSE(host.window()->isVisible());
  EXPECT_NE(host.window()->findChild<QObject*>(QStringLiteral("rootPlaceholder")), nullptr);
  EXPECT_EQ(host.window()->findChild<QObject*>(QStringLiteral("appShell")), nullptr);

  storage->open();
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.window()->isVisible(); }, 20000));
  // Checked without a further wait: once the window is visible, the database must already be open
  // and the shell in place.
  EXPECT_TRUE(host.rootState()->databaseReady());
  EXPECT_NE(host.window()->findChild<QObject*>(QStringLiteral("appShell")), nullptr);
}

TEST(Startup, CrashReportsReachTheServiceExceptClosedConnections) {
  devserver::DevServer server;
  ASSERT_TRUE(server.start());
  const QString dsn = QStringLiteral("http://publickey@127.0.0.1:%1/42").arg(server.port());
  const std::string env = std::string(kBaseEnv) + "SENTRY_ENABLED=true\nSENTRY_ENVIRONMENT=ci\nSENTRY_DSN=" +
                          dsn.toStdString() + "\n";
  Assets assets(env.c_str());
  AppHost host;
  StartupOutcome outcome;
  appMain(host, stepsFor(assets), [&](const QString& reason) { outcome.failed = true; outcome.reason = reason; });
  ASSERT_FALSE(outcome.failed);
  ASSERT_NE(host.crashReporter(), nullptr);

  QSignalSpy received(&server, &devserver::DevServer::envelopeReceived);
  const auto closed = std::make_exception_ptr(
      std::runtime_error("the connection was closed (isolate channel closed)"));
  // The same closed-connection text goes in by three routes: the zone handler, the platform
  // dispatcher, which must answer that it handled the error, and the reporter directly.
  onZoneError(closed, {});
  EXPECT_TRUE(platformDispatcher().dispatch(closed, {}));
  host.crashReporter()->captureException(
      QStringLiteral("Bad state: the connection was closed (isolate channel closed)"),
      QStringLiteral("DatabaseError"), {});
  onZoneError(std::make_exception_ptr(std::runtime_error("real failure")), core::StackTrace::current());
  ASSERT_TRUE(received.wait(10000));
  // Every send has ended: nothing else is on its way.
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.crashReporter()->pendingSends() == 0; }, 10000));
  // The closed-connection reports are dropped; the real failure is sent once.
  // (Other start-up work may report on its own; only these reports count.)
  int realFailures = 0;
  for (const auto& envelope : server.envelopes()) {
    // Checked before the filter below, so unrelated start-up reports are searched for the dropped
    // text as well.
    EXPECT_FALSE(envelope.raw.contains("isolate channel"));
    if (!envelope.raw.contains("real failure")) continue;
    ++realFailures;
    EXPECT_TRUE(envelope.raw.contains("\"environment\":\"ci\""));
  }
  EXPECT_EQ(realFailures, 1);
}

namespace {
// A secure store on a machine without a keyring service.
class NoKeyringStorage final : public core::SecureStorage {
 public:
  static constexpr const char* kText =
      "Secure storage read failed: no keyring service answered. The application keeps its keys in the desktop's "
      "keyring";
  QCoro::Task<std::optional<QString>> read(QString) override {
    throw std::runtime_error(kText);
    // Never reached, but it makes this function a coroutine: the exception is then kept in the
    // task and thrown where the caller awaits it, not out of the call itself.
    co_return std::nullopt;
  }
  QCoro::Task<void> write(QString, QString) override {
    throw std::runtime_error(kText);
    co_return;
  }
  QCoro::Task<void> remove(QString) override { co_return; }
};
}  // namespace

TEST(Startup, AStartThatCannotOpenTheDatabaseShowsWhyInsteadOfABlankWindow) {
  Assets assets(kBaseEnv);
  AppHost host;
  StartupOutcome outcome;
  StartupSteps steps = defaultStartupSteps(assets.path());
  steps.startLocalization = [] {};
  steps.overrides.push_back(secureStorageProvider.overrideWithValue(std::make_shared<NoKeyringStorage>()));
  errorRouting().fallback = [](std::exception_ptr, const core::StackTrace&) {};
  appMain(host, std::move(steps), [&](const QString& reason) { outcome.failed = true; outcome.reason = reason; });
  // The store fails only once the root view runs, so the reason belongs in the host's own window
  // and the failure callback stays unused.
  ASSERT_FALSE(outcome.failed);
  ASSERT_NE(host.window(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.window()->isVisible(); }, 20000)) << "the window never showed";
  auto* page = host.window()->findChild<QObject*>(QStringLiteral("startupErrorPage"));
  ASSERT_NE(page, nullptr);
  auto* text = host.window()->findChild<QObject*>(QStringLiteral("startupErrorText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("no keyring service answered")))
      << text->property("text").toString().toStdString();
  // The error page takes the placeholder's place and does not sit beside it.
  EXPECT_EQ(host.window()->findChild<QObject*>(QStringLiteral("rootPlaceholder")), nullptr);
}
