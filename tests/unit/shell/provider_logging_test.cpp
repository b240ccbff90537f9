/*
 * Checks the log lines written by two provider observers, one for start, update and disposal, the
 * other for failures. CapturedLog takes over the log sink, a container runs with the observers
 * under test, and the collected lines are then compared. Secret values must be masked, and
 * failures from a closed database connection must leave no line.
 */
#include "core/log/log.h"
#include "core/providers/providers.h"
#include "env/app_state_providers.h"
#include "shell/provider_logging.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::core;

namespace {
// Declare it before the container: locals are destroyed in reverse order, so lines written while
// the container goes down still find the sink.
struct CapturedLog {
  QStringList lines;
  CapturedLog() {
    setLogSink([this](const QString& line) { lines << line; });
  }
  ~CapturedLog() { setLogSink({}); }
};

// Retrying is off, so one read means one failure and at most one log line.
const Provider<int> failingProvider(
    "failingProvider", [](const Ref&) -> int { throw std::runtime_error("no network"); },
    {.retry = false});
const Provider<int> closedDatabaseProvider(
    "closedDatabaseProvider",
    [](const Ref&) -> int {
      throw std::runtime_error("the connection was closed (isolate channel closed)");
    },
    {.retry = false});
}  // namespace

TEST(ProviderLogging, DebugObserverLogsLifecycleAndMasksSecrets) {
  CapturedLog log;
  {
    // The inner scope destroys the container before the checks, because the line about disposal is
    // written at that point.
    ProviderContainer container({std::make_shared<ProviderDebugObserver>(),
                                 std::make_shared<ProviderFailureObserver>()});
    auto a = container.listen(refreshedTokenProvider, [](const auto*, const auto&) {});
    auto b = container.listen(topBarVisibleProvider, [](const bool*, const bool&) {});
    container.notifier(refreshedTokenProvider).set(QStringLiteral("secret-token"));
    container.notifier(topBarVisibleProvider).set(false);
  }
  EXPECT_TRUE(log.lines.contains("Provider refreshedTokenProvider was initialized with null"));
  EXPECT_TRUE(log.lines.contains("Provider refreshedTokenProvider updated from null to ****"));
  EXPECT_TRUE(log.lines.contains("Provider topBarVisibleProvider was initialized with true"));
  EXPECT_TRUE(log.lines.contains("Provider topBarVisibleProvider updated from true to false"));
  EXPECT_TRUE(log.lines.contains("Provider topBarVisibleProvider was disposed"));
  // Scans all lines, so the token may not slip out through the disposal message either.
  for (const QString& line : log.lines) EXPECT_FALSE(line.contains("secret-token")) << line.toStdString();
}

TEST(ProviderLogging, FailureObserverAloneLogsOnlyFailuresAndDropsClosedConnections) {
  CapturedLog log;
  ProviderContainer container({std::make_shared<ProviderFailureObserver>()});
  auto sub = container.listen(topBarVisibleProvider, [](const bool*, const bool&) {});
  container.notifier(topBarVisibleProvider).set(false);
  EXPECT_THROW(container.read(failingProvider), std::runtime_error);
  EXPECT_THROW(container.read(closedDatabaseProvider), std::runtime_error);
  // Of one update and two failures a single line remains. Both reads still throw, so dropping a
  // closed connection affects the log and not the caller.
  ASSERT_EQ(log.lines.size(), 1) << log.lines.join("\n").toStdString();
  EXPECT_TRUE(log.lines.first().startsWith("Provider failingProvider threw no network at "));
}
