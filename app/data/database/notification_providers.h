#pragma once

#include <QDateTime>
#include <memory>

#include "core/providers/providers.h"
#include "data/database/notification_offline_repository.h"

namespace quorvel {

// The time up to which the member has seen the notification list, kept in
// the config row "lastReadAt" as ISO 8601 text.
class LastReadAtNotifier final : public core::AsyncNotifier<QDateTime> {
 public:
  // The stored time; the current time when there is none (or it is not a date).
  QCoro::Task<QDateTime> build() override;
  // Stores the time, then publishes it.
  QCoro::Task<void> setLastReadAt(QDateTime time);
};

extern const core::AsyncNotifierProvider<LastReadAtNotifier> lastReadAtProvider;

extern const core::Provider<std::shared_ptr<NotificationOfflineRepository>> notificationOfflineRepositoryProvider;

// The number of unread notifications of the cached list. Until the last-read
// time is loaded, the moment of counting stands in for it.
extern const core::StreamProvider<int> notificationCountProvider;

}  // namespace quorvel
