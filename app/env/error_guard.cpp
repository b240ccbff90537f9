#include "env/error_guard.h"

#include "core/async/background_errors.h"
#include "core/log/log.h"
#include "env/app_config.h"

namespace quorvel {

namespace {
PlatformErrorHandler& previousPlatformHandler() {
  static PlatformErrorHandler handler;
  return handler;
}

void printUnhandled(std::exception_ptr error, const core::StackTrace& stack) {
  QString line = QStringLiteral("Unhandled error: ") + core::errorText(error);
  const QString trace = stack.toString();
  if (!trace.isEmpty()) line += QLatin1Char('\n') + trace;
  core::debugPrint(line);
}
}  // namespace

bool isDatabaseConnectionClosedError(const QString& errorText) {
  return errorText.contains(QLatin1String("connection was closed")) &&
         errorText.contains(QLatin1String("isolate channel"));
}

bool isDatabaseConnectionClosedError(const std::exception_ptr& error) {
  return error && isDatabaseConnectionClosedError(core::errorText(error));
}

ErrorRouting& errorRouting() {
  static ErrorRouting routing{nullptr, printUnhandled};
  return routing;
}

void onZoneError(std::exception_ptr error, const core::StackTrace& stack) {
  if (isDatabaseConnectionClosedError(error)) return;
  bool reportingOn = false;
  try {
    reportingOn = appConfig().sentryEnabled();
  } catch (...) {
    // The configuration could not be read (not loaded, or a bad flag): the
    // default handler prints the original error.
  }
  const ErrorRouting& routing = errorRouting();
  if (reportingOn && routing.report) {
    routing.report(error, stack);
    return;
  }
  if (routing.fallback) routing.fallback(error, stack);
}

void installBackgroundErrorHook() {
  core::setBackgroundErrorHandler([](std::exception_ptr error, const QString& prefix) {
    if (isDatabaseConnectionClosedError(error)) return;
    core::debugPrint(prefix + core::errorText(error));
    bool reportingOn = false;
    try {
      reportingOn = appConfig().sentryEnabled();
    } catch (...) {
      // Unreadable configuration: the line above is all there is.
    }
    const ErrorRouting& routing = errorRouting();
    if (reportingOn && routing.report) routing.report(error, core::StackTrace());
  });
}

PlatformDispatcher& platformDispatcher() {
  static PlatformDispatcher dispatcher;
  return dispatcher;
}

bool PlatformDispatcher::dispatch(std::exception_ptr error, const core::StackTrace& stack) {
  if (!onError) return false;
  return onError(error, stack);
}

void installPlatformErrorHook() {
  // A second start in the same process (tests start the application again and
  // again) finds the hook in place: taking it as the earlier handler would
  // make it call itself for ever.
  using Plain = bool (*)(std::exception_ptr, const core::StackTrace&);
  if (const Plain* installed = platformDispatcher().onError.target<Plain>();
      installed && *installed == &platformErrorHandler) {
    return;
  }
  previousPlatformHandler() = platformDispatcher().onError;
  platformDispatcher().onError = platformErrorHandler;
}

bool platformErrorHandler(std::exception_ptr error, const core::StackTrace& stack) {
  if (isDatabaseConnectionClosedError(error)) return true;
  const PlatformErrorHandler& previous = previousPlatformHandler();
  if (!previous) return false;
  return previous(error, stack);
}

}  // namespace quorvel
