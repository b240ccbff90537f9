/*
 * Turns provider events into debug log lines. One observer reports creation, change and disposal,
 * passing values through the masking helper; the other reports failures with their error text and
 * stack.
 */
#include "shell/provider_logging.h"

#include "core/log/log.h"
#include "env/error_guard.h"

namespace quorvel {

namespace {
QString nameOf(const core::ProviderBase& provider) {
  const QString name = provider.toString();
  return name.isEmpty() ? QStringLiteral("null") : name;
}

// The provider decides, not the value: a sensitive one has both its old and new value masked, so
// an update may read "from null to ****".
QString shown(const core::ProviderBase& provider, const QString& value) {
  return provider.sensitive() ? maskedValue(value) : value;
}
}  // namespace

// Empty and "null" pass through, so a log still tells an absent secret from a present one.
// Anything else becomes the same four characters, which hides its length too.
QString maskedValue(const QString& value) {
  if (value.isEmpty() || value == QLatin1String("null")) return value;
  return QStringLiteral("****");
}

void ProviderDebugObserver::didAddProvider(const core::ProviderBase& provider, const QString& value) {
  core::debugPrint(QStringLiteral("Provider ") + nameOf(provider) + QStringLiteral(" was initialized with ") +
                   shown(provider, value));
}

void ProviderDebugObserver::didUpdateProvider(const core::ProviderBase& provider,
                                              const QString& previous, const QString& next) {
  core::debugPrint(QStringLiteral("Provider ") + nameOf(provider) + QStringLiteral(" updated from ") +
                   shown(provider, previous) + QStringLiteral(" to ") + shown(provider, next));
}

void ProviderDebugObserver::didDisposeProvider(const core::ProviderBase& provider) {
  core::debugPrint(QStringLiteral("Provider ") + nameOf(provider) + QStringLiteral(" was disposed"));
}

void ProviderFailureObserver::providerDidFail(const core::ProviderBase& provider,
                                              std::exception_ptr error,
                                              const core::StackTrace& stack) {
  // Filtered before anything is formatted, so these errors leave no log line.
  if (isDatabaseConnectionClosedError(error)) return;
  core::debugPrint(QStringLiteral("Provider ") + nameOf(provider) + QStringLiteral(" threw ") +
                   core::errorText(error) + QStringLiteral(" at ") + stack.toString());
}

}  // namespace quorvel
