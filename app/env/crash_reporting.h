#pragma once

#include "core/crash/crash_reporter.h"

#include <memory>
#include <optional>

namespace quorvel {

class AppConfig;

// Drops events whose error is a closed database connection; passes every
// other event unchanged.
std::optional<core::CrashEvent> sentryBeforeSend(core::CrashEvent event);

// Starts crash reporting with the configured DSN and environment, a traces
// sample rate of 0.1 and the sentryBeforeSend filter; routes uncaught errors
// to it and turns log lines into breadcrumbs.
std::unique_ptr<core::CrashReporter> startCrashReporting(const AppConfig& config);

// Removes the user from later crash reports (only when reporting is on).
void clearSentryUser();

}  // namespace quorvel
