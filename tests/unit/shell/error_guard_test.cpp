/*
 * Follows errors into the guard by way of the zone handler, the platform dispatcher and the
 * background hook, and checks where they come out; the filter for crash events is tested beside
 * them. One rule is common to all four: an error whose text tells of a closed database connection
 * is dropped. For zone and background errors, SENTRY_ENABLED in the shared environment decides
 * whether the rest are reported. Routing, environment and handlers live outside the tests, so each
 * test first sets the ones it depends on.
 */
#include "core/async/background_errors.h"
#include "core/async/unawaited.h"
#include "env/app_config.h"
#include "env/crash_reporting.h"
#include "env/error_guard.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {
std::exception_ptr errorWith(const char* text) { return std::make_exception_ptr(std::runtime_error(text)); }

// Holds both phrases of a closed connection among other words, so a match has to search the text
// and not compare the whole of it.
constexpr const char* kClosed =
    "Bad state: the connection was closed while a query ran (isolate channel closed)";

// Captures where the guard sends errors.
struct Routing {
  QStringList reported;
  QStringList printed;
  Routing() {
    errorRouting().report = [this](std::exception_ptr e, const core::StackTrace&) {
      reported << core::errorText(e);
    };
    errorRouting().fallback = [this](std::exception_ptr e, const core::StackTrace&) {
      printed << core::errorText(e);
    };
  }
};

void configure(const char* text) { appEnv().loadFromString(QString::fromUtf8(text)); }
}  // namespace

TEST(ErrorGuard, ClosedConnectionNeedsBothTexts) {
  // Each text goes through both overloads, as a string and as an exception, so the two must agree.
  // The second and third rows carry one phrase each, which is not enough.
  const struct {
    const char* text;
    bool closed;
  } cases[] = {
      {kClosed, true},
      {"isolate channel closed", false},
      {"the connection was closed", false},
      {"Connection Was Closed, Isolate Channel", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isDatabaseConnectionClosedError(QString::fromUtf8(c.text)), c.closed) << c.text;
    EXPECT_EQ(isDatabaseConnectionClosedError(errorWith(c.text)), c.closed) << c.text;
  }
}

TEST(ErrorGuard, ZoneErrorsGoToReportingOnlyWhenItIsOn) {
  Routing routing;
  configure("SENTRY_ENABLED=false");
  onZoneError(errorWith("boom"), {});
  onZoneError(errorWith(kClosed), {});
  EXPECT_EQ(routing.printed, QStringList{"boom"});
  EXPECT_TRUE(routing.reported.isEmpty());

  configure("SENTRY_ENABLED=true");
  onZoneError(errorWith("boom"), {});
  onZoneError(errorWith(kClosed), {});
  EXPECT_EQ(routing.reported, QStringList{"boom"});
  EXPECT_EQ(routing.printed, QStringList{"boom"});
}

TEST(ErrorGuard, UnreadableConfigurationStillPrintsTheError) {
  Routing routing;
  // The first error meets an environment that is not loaded, the second a flag that does not
  // parse. Reading the flag throws in both cases, and that must not replace or swallow the error
  // being handled.
  appEnv().clear();
  onZoneError(errorWith("early"), {});
  configure("SENTRY_ENABLED=maybe");
  onZoneError(errorWith("bad flag"), {});
  EXPECT_EQ(routing.printed, (QStringList{"early", "bad flag"}));
}

TEST(ErrorGuard, PlatformHookDropsClosedConnectionsAndDefersTheRest) {
  // The hook keeps whatever handler it finds when it is installed, so the slot is emptied first to
  // get the case without an earlier one.
  platformDispatcher().onError = nullptr;
  installPlatformErrorHook();
  EXPECT_TRUE(platformDispatcher().dispatch(errorWith(kClosed), {}));
  EXPECT_FALSE(platformDispatcher().dispatch(errorWith("other"), {})) << "no earlier handler: not handled";

  QStringList seen;
  platformDispatcher().onError = [&](std::exception_ptr e, const core::StackTrace&) {
    seen << core::errorText(e);
    return true;
  };
  installPlatformErrorHook();
  EXPECT_TRUE(platformDispatcher().dispatch(errorWith("other"), {}));
  EXPECT_TRUE(platformDispatcher().dispatch(errorWith(kClosed), {}));
  EXPECT_EQ(seen, QStringList{"other"}) << "closed connections never reach the earlier handler";
}

TEST(ErrorGuard, InstallingThePlatformHookTwiceKeepsTheEarlierHandler) {
  QStringList seen;
  platformDispatcher().onError = [&](std::exception_ptr e, const core::StackTrace&) {
    seen << core::errorText(e);
    return true;
  };
  // On the second call the slot already holds the hook itself. It must go on using the recording
  // handler from the first call as the earlier one.
  installPlatformErrorHook();
  installPlatformErrorHook();  // a second start of the application in one process
  EXPECT_TRUE(platformDispatcher().dispatch(errorWith("other"), {})) << "answered, not a call of itself for ever";
  EXPECT_EQ(seen, QStringList{"other"});
  platformDispatcher().onError = nullptr;
}

TEST(ErrorGuard, BeforeSendDropsOnlyClosedConnections) {
  core::CrashEvent closed;
  closed.exception = core::CrashEvent::Exception{.type = "DatabaseError", .value = kClosed, .frames = {}};
  EXPECT_FALSE(sentryBeforeSend(closed).has_value());

  core::CrashEvent other;
  other.exception = core::CrashEvent::Exception{.type = "Error", .value = "isolate channel only", .frames = {}};
  const auto kept = sentryBeforeSend(other);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->exception->value, "isolate channel only");

  core::CrashEvent message;  // an event without an error passes unchanged
  EXPECT_TRUE(sentryBeforeSend(message).has_value());
}

namespace {
// The co_return is not reached, but it makes the function a coroutine: the exception is stored in
// the task and does not escape from the call itself.
QCoro::Task<void> failingWork(const char* text) {
  throw std::runtime_error(text);
  co_return;
}
}  // namespace

// Failures of work nobody awaits reach crash reporting when it is on; the one
// log line stays in every case, and a closed connection is dropped.
TEST(ErrorGuard, BackgroundFailuresGoThroughTheGuard) {
  Routing routing;
  QStringList logged;
  const core::LogSink previous = core::setLogSink([&](const QString& line) { logged << line; });
  installBackgroundErrorHook();

  configure("SENTRY_ENABLED=false");
  // No event loop runs before the checks. A QCoro task starts at once and this one fails before it
  // suspends, so the handler has run when unawaited returns.
  core::unawaited(failingWork("quiet"), QStringLiteral("Sync: "));
  EXPECT_TRUE(routing.reported.isEmpty());

  configure("SENTRY_ENABLED=true");
  core::unawaited(failingWork("loud"), QStringLiteral("Sync: "));
  core::unawaited(failingWork(kClosed), QStringLiteral("Sync: "));
  EXPECT_EQ(routing.reported, QStringList{"loud"});
  EXPECT_TRUE(routing.printed.isEmpty()) << "background failures are not printed as unhandled";
  EXPECT_EQ(logged, (QStringList{"Sync: quiet", "Sync: loud"}));

  core::setBackgroundErrorHandler(nullptr);
  core::setLogSink(previous);
}
