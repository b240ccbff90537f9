#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace quorvel::core {

// Where failures of background work go: work that nobody awaits (unawaited(),
// self-owning coroutines). Until the application installs a handler, each
// failure is one log line: `prefix` followed by the error's text. Work
// cancelled because its owner went away (Cancelled) never comes here.
using BackgroundErrorHandler = std::function<void(std::exception_ptr error, const QString& prefix)>;

// Installs the handler; an empty one restores the default log line.
void setBackgroundErrorHandler(BackgroundErrorHandler handler);

// Hands one failure to the current handler.
void reportBackgroundError(std::exception_ptr error, const QString& prefix);

}  // namespace quorvel::core
