#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

class SupportDao;

// When the notification-permission notice was last decided to be shown: the
// config row "notificationNoticeLastShown" (ISO 8601 local time).
class NotificationPermissionLocalRepository {
 public:
  explicit NotificationPermissionLocalRepository(std::shared_ptr<SupportDao> dao) : dao_(std::move(dao)) {}

  // Stores the current time.
  QCoro::Task<void> saveNoticeShownAt();
  QCoro::Task<std::optional<QString>> readNoticeShownAt();
  // Never shown, or at least 24 whole hours ago. A stored time later than now
  // (the clock was set back) waits for 24 hours after it; a stored text that
  // is not a date counts as never shown.
  QCoro::Task<bool> isNoticeDue();

 private:
  std::shared_ptr<SupportDao> dao_;
};

extern const core::Provider<std::shared_ptr<NotificationPermissionLocalRepository>>
    notificationPermissionLocalRepositoryProvider;

}  // namespace quorvel
