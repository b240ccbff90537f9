#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

// The number on the program's icon: the platform's application-badge
// service. The desktop build registers none, so every call fails.
class AppBadgePlatform {
 public:
  virtual ~AppBadgePlatform() = default;
  virtual bool isSupported();
  virtual void updateBadge(int count);

  static std::shared_ptr<AppBadgePlatform> instance();
};

// The badge value: the unread conversation messages plus one when there is
// at least one unread notification. A notification count not known yet adds
// nothing.
int appBadgeValue(std::optional<int> unreadNotifications, int unreadMessages);

// Sets the badge when the platform supports badges, from the event loop
// after the current work; a failure is logged as "appBadgeProvider: " and
// the error.
void scheduleAppBadgeUpdate(std::shared_ptr<AppBadgePlatform> platform, int value);

}  // namespace quorvel
