// The ordered sign-out: every step in its place, each failure logged on one
// line while the later steps still run.

#include "api_fixture.h"

#include "../../unit/core/async/log_capture.h"
#include "data/services/auth_service.h"
#include "data/services/sign_out_steps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

// What each step did, in order, and which step is made to fail.
struct Journal {
  // Shared by the navigator, the database reset, the step callbacks and the request handler, so
  // their entries form one sequence.
  QStringList order;
  // Has to be the full recorded name, prefix included, such as navigate:LandingRoute.
  QString failing;
  // The name is recorded before the throw, so a failing step still takes its place and the
  // expected order is the same with and without a failure. The text of the exception, for example
  // "broken resetAppDatabase", comes back at the end of the logged line.
  void step(const QString& name) {
    order.append(name);
    if (name == failing) throw std::runtime_error(("broken " + name).toStdString());
  }
};

class JournalNavigator final : public RouteNavigator {
 public:
  JournalNavigator(std::shared_ptr<Journal> journal, std::shared_ptr<core::MemorySecureStorage> storage)
      : journal_(std::move(journal)), storage_(std::move(storage)) {}
  void replaceAll(const QString& route) override {
    // Read at the moment of the call and before the step may throw. Looking into the storage after
    // the sign-out would show that the token is gone, but not that it went before the navigation.
    tokenGoneWhenNavigating = !storage_->values().contains(QStringLiteral("token"));
    journal_->step(QStringLiteral("navigate:") + route);
  }
  void push(const QString& route) override { journal_->step(QStringLiteral("push:") + route); }
  bool tokenGoneWhenNavigating = false;

 private:
  std::shared_ptr<Journal> journal_;
  std::shared_ptr<core::MemorySecureStorage> storage_;
};

class JournalDatabaseReset final : public DatabaseReset {
 public:
  explicit JournalDatabaseReset(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  // A throw inside a coroutine is kept in its task and comes out where the task is awaited. A
  // broken reset therefore fails in the caller's await, as an asynchronous one would.
  QCoro::Task<void> resetAppDatabase() override {
    journal_->step(QStringLiteral("resetAppDatabase"));
    co_return;
  }
  QCoro::Task<void> resetMessagingDatabase() override {
    journal_->step(QStringLiteral("resetMessagingDatabase"));
    co_return;
  }

 private:
  std::shared_ptr<Journal> journal_;
};

class SignOut : public ApiFixture {
 protected:
  // Builds the container with doubles that write to the one journal, then adds the server's
  // requests to it. The requests of the sign-in are recorded as well, so a test clears the journal
  // before it signs out.
  core::ProviderContainer& makeJournaled() {
    auto j = journal;
    auto nav = std::make_shared<JournalNavigator>(journal, storage);
    journalNavigator = nav;
    const QString temp = tempDir.path();
    auto& c = make({
        signOutStepsProvider.overrideWith([j, temp](const core::Ref&) {
          // Keeps the name as a bare pointer, which is fine for the string literals passed below
          // because they live as long as the program.
          auto step = [j](const char* name) {
            // A coroutine lambda reaches its captures through the lambda object and not through
            // its own frame. The body has nothing to suspend on before its end, so it is done with
            // them by the time the call returns.
            return [j, name]() -> QCoro::Task<void> {
              j->step(QString::fromLatin1(name));
              co_return;
            };
          };
          return std::make_shared<SignOutSteps>(SignOutSteps{
              .stopCloudMessaging = step("stopCloudMessaging"),
              .disconnectRealtime = step("disconnectRealtime"),
              .invalidateRealtime = [j](core::ProviderContainer&) { j->step(QStringLiteral("invalidateRealtime")); },
              .clearMessagingViewState = step("clearMessagingViewState"),
              .cancelMessageNotifications = step("cancelMessageNotifications"),
              .temporaryDirectory =
                  [j, temp] {
                    // Asking for the path is what gets recorded; the deletion itself is done by
                    // the sign-out code. A throw here therefore stands for a failure of the whole
                    // cleaning step.
                    j->step(QStringLiteral("emptyTemporaryDirectory"));
                    return temp;
                  },
          });
        }),
        routeNavigatorProvider.overrideWith([nav](const core::Ref&) -> std::shared_ptr<RouteNavigator> { return nav; }),
        databaseResetProvider.overrideWith(
            [j](const core::Ref&) -> std::shared_ptr<DatabaseReset> { return std::make_shared<JournalDatabaseReset>(j); }),
    });
    // Requests are appended directly and not through step, so the failing name has no effect on
    // them. A request is made to fail by scripting the server.
    QObject::connect(&server, &devserver::DevServer::requestReceived, &server,
                     [j](const QString& method, const QString& path) { j->order.append(method + QLatin1Char(' ') + path); });
    return c;
  }

  // Covers a plain file, a file two folders down and a dot file, so that emptying has to recurse
  // and include hidden entries. It returns void because ASSERT_TRUE leaves the function with a
  // bare return.
  void fillTemporaryDirectory() {
    // QFile does not create missing folders, so the nested path has to exist before its file is
    // opened.
    QDir(tempDir.path()).mkpath(QStringLiteral("thumbs/nested"));
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("thumbs/nested/b.jpg"), QStringLiteral(".hidden")}) {
      QFile file(tempDir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("x");
    }
  }

  // The full sequence of a sign-out. Removing the token has no entry of its own; its place before
  // the navigation is checked through the navigator's flag.
  const QStringList allSteps{QStringLiteral("POST /api/analytics"),   QStringLiteral("stopCloudMessaging"),
                             QStringLiteral("disconnectRealtime"),    QStringLiteral("invalidateRealtime"),
                             QStringLiteral("navigate:LandingRoute"), QStringLiteral("resetAppDatabase"),
                             QStringLiteral("resetMessagingDatabase"), QStringLiteral("clearMessagingViewState"),
                             QStringLiteral("cancelMessageNotifications"), QStringLiteral("emptyTemporaryDirectory")};

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<JournalNavigator> journalNavigator;
  QTemporaryDir tempDir;
};

TEST_F(SignOut, RunsEveryStepInOrder) {
  auto& c = makeJournaled();
  signIn(c);
  fillTemporaryDirectory();
  // Drops what the sign-in recorded, so that the comparison covers the sign-out alone.
  journal->order.clear();
  core::testing::LogCapture log;

  wait(c.read(authServiceProvider)->signOut());

  EXPECT_EQ(journal->order, allSteps);
  EXPECT_TRUE(journalNavigator->tokenGoneWhenNavigating) << "the token goes before the landing page shows";
  EXPECT_FALSE(storage->values().contains(QStringLiteral("token")));
  // The token has to be gone in two places: the storage, checked above, and the provider that
  // holds it in memory.
  EXPECT_EQ(currentToken(c.read(tokenProvider)), std::nullopt);
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/analytics")).last().jsonObject().value(
                QStringLiteral("event")),
            QStringLiteral("SIGN_OUT"));
  EXPECT_TRUE(tempDir.isValid());
  EXPECT_TRUE(QDir(tempDir.path()).exists()) << "the directory itself stays";
  // AllEntries does not include hidden files, so without the Hidden flag a leftover dot file could
  // go unnoticed.
  EXPECT_TRUE(QDir(tempDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  for (const QString& line : log.lines) EXPECT_FALSE(line.startsWith(QStringLiteral("Error"))) << line.toStdString();
}

TEST_F(SignOut, AFailingStepIsLoggedAndTheLaterStepsStillRun) {
  struct Case {
    const char* step;
    const char* logged;  // nullptr: ignored without a line
  };
  // Nine of the ten steps. The analytics request is absent because the journal cannot break it; it
  // has a test of its own with a scripted answer.
  const Case cases[] = {
      {"stopCloudMessaging", "Error stopping cloud messaging services: broken stopCloudMessaging"},
      {"disconnectRealtime", "Error disconnecting from Reverb: broken disconnectRealtime"},
      {"invalidateRealtime", nullptr},
      {"navigate:LandingRoute", "Error navigating to landing route: broken navigate:LandingRoute"},
      {"resetAppDatabase", "Error resetting main database: broken resetAppDatabase"},
      {"resetMessagingDatabase", "Error resetting messaging database: broken resetMessagingDatabase"},
      {"clearMessagingViewState", "Error resetting messaging UI state: broken clearMessagingViewState"},
      {"cancelMessageNotifications", "Error clearing messaging notifications: broken cancelMessageNotifications"},
      {"emptyTemporaryDirectory", "Error deleting temporary directory: broken emptyTemporaryDirectory"},
  };
  auto& c = makeJournaled();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.step);
    // The container is reused and the previous round removed the token, so each round signs in
    // again.
    signIn(c);
    journal->order.clear();
    journal->failing = QString::fromLatin1(test.step);
    // A new capture per round, so that an error line of an earlier case is not counted in this
    // one.
    core::testing::LogCapture log;
    EXPECT_NO_THROW(wait(c.read(authServiceProvider)->signOut()));
    // The list of the clean run is expected unchanged: the broken step is still tried, and nothing
    // after it is skipped or moved.
    EXPECT_EQ(journal->order, allSteps);
    QStringList errors;
    for (const QString& line : log.lines) {
      // Other log lines may appear; the ones starting with Error have to be exactly the one
      // expected.
      if (line.startsWith(QStringLiteral("Error"))) errors.append(line);
    }
    if (test.logged) {
      EXPECT_EQ(errors, QStringList{QString::fromLatin1(test.logged)});
    } else {
      EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    // No failing step may keep the user signed in.
    EXPECT_FALSE(storage->values().contains(QStringLiteral("token")));
  }
}

TEST_F(SignOut, AFailedAnalyticsRequestLogsItsOwnLineOnly) {
  auto& c = makeJournaled();
  signIn(c);
  journal->order.clear();
  // Scripted after the sign-in, so that the failing answer is there for the request the sign-out
  // makes.
  server.script("POST", QStringLiteral("/api/analytics"), devserver::ScriptedAnswer::status(500));
  core::testing::LogCapture log;
  wait(c.read(authServiceProvider)->signOut());
  EXPECT_EQ(journal->order, allSteps);
  ASSERT_FALSE(log.lines.isEmpty());
  // The failed request is reported once, under the name of its event. A second, general line from
  // the sign-out would describe the same failure twice.
  EXPECT_TRUE(log.lines.filter(QStringLiteral("Analytics SIGN_OUT failed: ")).size() == 1);
  EXPECT_TRUE(log.lines.filter(QStringLiteral("Error signing out of analytics")).isEmpty());
}

TEST_F(SignOut, TheDefaultStepsEmptyOnlyTheApplicationsOwnTemporaryFolder) {
  // The default steps are built directly, without a container. Only the path is asked for, so
  // nothing is deleted here.
  const SignOutSteps steps = defaultSignOutSteps();
  const QString folder = steps.temporaryDirectory();
  EXPECT_NE(QDir::cleanPath(folder), QDir::cleanPath(QDir::tempPath()))
      << "the shared temporary directory of the system is never emptied";
  // Both paths are cleaned before the comparison, so a trailing or doubled separator makes no
  // difference.
  EXPECT_TRUE(QDir::cleanPath(folder).startsWith(QDir::cleanPath(QDir::tempPath())));
}

}  // namespace
}  // namespace quorvel::testing
