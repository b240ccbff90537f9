#pragma once

#include "core/providers/providers.h"
#include "data/services/notification_permission_local_repository.h"

#include <memory>

namespace quorvel {

// Whether the notification-permission notice is due, and noting that it was shown.
class NotificationPermissionService {
 public:
  explicit NotificationPermissionService(std::shared_ptr<NotificationPermissionLocalRepository> local)
      : local_(std::move(local)) {}

  QCoro::Task<void> markNotificationNoticeShown();
  QCoro::Task<bool> shouldShowNotificationNotice();

 private:
  std::shared_ptr<NotificationPermissionLocalRepository> local_;
};

extern const core::Provider<std::shared_ptr<NotificationPermissionService>> notificationPermissionServiceProvider;

}  // namespace quorvel
