#pragma once

#include "core/log/stack_trace.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace quorvel {

// True for the errors raised when the main database's background connection
// has been closed under a running query (a reset or close): their text holds
// both "connection was closed" and "isolate channel". Such errors are not
// faults and are dropped by every error path.
bool isDatabaseConnectionClosedError(const QString& errorText);
bool isDatabaseConnectionClosedError(const std::exception_ptr& error);

// Where uncaught errors go: crash reporting when it is on, else the default
// handler that prints them.
struct ErrorRouting {
  // Sends an error to crash reporting; empty while reporting is off.
  std::function<void(std::exception_ptr, const core::StackTrace&)> report;
  // Prints an error; the default prints "Unhandled error: " with the trace.
  std::function<void(std::exception_ptr, const core::StackTrace&)> fallback;
};
ErrorRouting& errorRouting();

// Handler of the top-level guard: every error that escapes the application's
// work (event handlers, unawaited coroutines, timers) comes here.
void onZoneError(std::exception_ptr error, const core::StackTrace& stack);

// Sends failures of background work (core/async/background_errors.h) through
// the guard: each is still logged as one line, prefix and text, and goes to
// crash reporting when it is on. Errors of a closed database connection are
// dropped. Installed once at start; later calls change nothing.
void installBackgroundErrorHook();

// The platform's error channel: errors the UI engine reports (QML errors and
// warnings turned into errors). Its handler answers whether it handled one.
using PlatformErrorHandler = std::function<bool(std::exception_ptr, const core::StackTrace&)>;
struct PlatformDispatcher {
  PlatformErrorHandler onError;
  // Delivers an error to the current handler; false when there is none or it
  // did not handle it (the default reporting follows).
  bool dispatch(std::exception_ptr error, const core::StackTrace& stack);
};
PlatformDispatcher& platformDispatcher();

// Remembers the dispatcher's current handler and installs
// platformErrorHandler in its place.
void installPlatformErrorHook();
bool platformErrorHandler(std::exception_ptr error, const core::StackTrace& stack);

}  // namespace quorvel
