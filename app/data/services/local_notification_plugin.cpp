/*
 * Provides one plugin object shared by the process, whose base initialisation throws, and a guard
 * that repeats the outcome of its first run.
 */
#include "data/services/local_notification_plugin.h"

#include <stdexcept>

namespace quorvel {

void LocalNotificationPlugin::initialize() {
  throw std::invalid_argument("Invalid argument(s): Windows settings must be set when targeting Windows platform.");
}

std::shared_ptr<LocalNotificationPlugin> LocalNotificationPlugin::instance() {
  static const std::shared_ptr<LocalNotificationPlugin> plugin = std::make_shared<LocalNotificationPlugin>();
  return plugin;
}

void InitializeOnce::run(const std::function<void()>& initialize) {
  if (!started_) {
    // Set before the call, so a first run that throws still counts and is not retried.
    started_ = true;
    try {
      initialize();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace quorvel
