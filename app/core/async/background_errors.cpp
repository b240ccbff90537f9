/*
 * Keeps one process-wide handler for failed background work and falls back to a debug line while
 * that handler is empty.
 */
#include "core/async/background_errors.h"

#include "core/log/log.h"

namespace quorvel::core {

namespace {
BackgroundErrorHandler& installedHandler() {
  // Built on first use, so it is ready even for calls made during static initialisation.
  static BackgroundErrorHandler handler;
  return handler;
}
}  // namespace

void setBackgroundErrorHandler(BackgroundErrorHandler handler) { installedHandler() = std::move(handler); }

void reportBackgroundError(std::exception_ptr error, const QString& prefix) {
  const BackgroundErrorHandler& handler = installedHandler();
  if (handler) {
    handler(error, prefix);
    return;
  }
  debugPrint(prefix + errorText(error));
}

}  // namespace quorvel::core
