/*
 * Passes the question whether the notice is due, and the note that it was shown, on to the local
 * repository, adding no rule of its own.
 */
#include "data/services/notification_permission_service.h"

namespace quorvel {

const core::Provider<std::shared_ptr<NotificationPermissionService>> notificationPermissionServiceProvider(
    QStringLiteral("notificationPermissionServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<NotificationPermissionService>(ref.watch(notificationPermissionLocalRepositoryProvider));
    });

QCoro::Task<void> NotificationPermissionService::markNotificationNoticeShown() {
  // This copy keeps the repository alive while its coroutine is suspended, even if the service is
  // destroyed first.
  std::shared_ptr<NotificationPermissionLocalRepository> local = local_;
  auto save = local->saveNoticeShownAt();
  co_await std::move(save);
}

QCoro::Task<bool> NotificationPermissionService::shouldShowNotificationNotice() {
  std::shared_ptr<NotificationPermissionLocalRepository> local = local_;
  auto due = local->isNoticeDue();
  co_return co_await std::move(due);
}

}  // namespace quorvel
