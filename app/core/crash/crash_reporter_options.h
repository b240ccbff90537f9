#pragma once

#include "core/crash/crash_event.h"

#include <QString>

#include <functional>
#include <optional>

namespace quorvel::core {

// How crash reporting is set up. An empty or malformed DSN turns reporting off.
struct CrashReporterOptions {
  QString dsn;
  QString environment = QStringLiteral("development");
  // Kept for the configuration's sake: this client sends no performance traces.
  double tracesSampleRate = 0.1;
  // Empty: "quorvel@<version>+<build>".
  QString release;
  // Sees every event before it is sent; returning none drops the event.
  std::function<std::optional<CrashEvent>(CrashEvent)> beforeSend;
};

}  // namespace quorvel::core
