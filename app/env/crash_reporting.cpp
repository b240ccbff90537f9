/*
 * Connects the crash reporter to the application's error paths. startCrashReporting installs it as
 * the active instance, the log sink and the target of errorRouting, and the platform handler
 * forwards there too. It replaces the dispatcher's onError, so it must run before
 * installPlatformErrorHook, which keeps the handler it finds as its fallback.
 */
#include "env/crash_reporting.h"

#include "core/log/log.h"
#include "env/app_config.h"
#include "env/error_guard.h"

namespace quorvel {

std::optional<core::CrashEvent> sentryBeforeSend(core::CrashEvent event) {
  if (event.exception && isDatabaseConnectionClosedError(event.exception->value)) return std::nullopt;
  return event;
}

std::unique_ptr<core::CrashReporter> startCrashReporting(const AppConfig& config) {
  core::CrashReporterOptions options;
  options.dsn = config.sentryDsn();
  options.environment = config.sentryEnvironment();
  options.tracesSampleRate = 0.1;
  options.beforeSend = sentryBeforeSend;
  auto reporter = std::make_unique<core::CrashReporter>(std::move(options));
  // Only a raw pointer is registered; the caller owns the returned reporter and must keep it alive
  // while errors may arrive.
  core::CrashReporter::setInstance(reporter.get());
  core::setLogSink(reporter->logSink());
  errorRouting().report = [](std::exception_ptr error, const core::StackTrace& stack) {
    if (auto* active = core::CrashReporter::instance()) {
      QString type = QStringLiteral("Error");
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        // typeid on the caught reference yields the dynamic type, so a ConfigError is reported
        // under its own name; anything not derived from std::exception stays "Error".
        type = core::demangle(typeid(e).name());
      } catch (...) {
      }
      active->captureException(core::errorText(error), type, stack.folded().toString());
    }
  };
  // Errors the platform reports go to crash reporting too, unless a later
  // hook handles them first.
  platformDispatcher().onError = [](std::exception_ptr error, const core::StackTrace& stack) {
    errorRouting().report(error, stack);
    return true;
  };
  return reporter;
}

void clearSentryUser() {
  bool on = false;
  try {
    // sentryEnabled throws on an unreadable flag, which counts as off here.
    on = appConfig().sentryEnabled();
  } catch (...) {
  }
  if (!on) return;
  if (auto* reporter = core::CrashReporter::instance()) reporter->clearUser();
}

}  // namespace quorvel
