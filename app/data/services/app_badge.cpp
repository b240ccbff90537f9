/*
 * Works out the number for the program's icon and sets it later from the event loop. The base
 * platform throws from both of its calls, and the scheduled update turns that into a log line.
 */
#include "data/services/app_badge.h"

#include "core/log/log.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <stdexcept>

namespace quorvel {

bool AppBadgePlatform::isSupported() {
  throw std::runtime_error("No application badge service is registered on this platform");
}

void AppBadgePlatform::updateBadge(int) {
  throw std::runtime_error("No application badge service is registered on this platform");
}

std::shared_ptr<AppBadgePlatform> AppBadgePlatform::instance() {
  static const std::shared_ptr<AppBadgePlatform> platform = std::make_shared<AppBadgePlatform>();
  return platform;
}

int appBadgeValue(std::optional<int> unreadNotifications, int unreadMessages) {
  // Four messages and seven notifications give 5, as notifications count once at most; no messages
  // and an unknown count give 0.
  return unreadMessages + (unreadNotifications.value_or(0) >= 1 ? 1 : 0);
}

void scheduleAppBadgeUpdate(std::shared_ptr<AppBadgePlatform> platform, int value) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is nothing to queue the call on, so the update is dropped.
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [platform = std::move(platform), value] {
        // An exception must not escape into Qt's event loop, so it ends here.
        try {
          if (platform->isSupported()) platform->updateBadge(value);
        } catch (...) {
          core::debugPrint(QStringLiteral("appBadgeProvider: ") + core::errorText(std::current_exception()));
        }
      },
      Qt::QueuedConnection);
}

}  // namespace quorvel
