/*
 * Joins the server's notification requests to local storage: each answer is awaited first and only
 * then written. List and single-row writes are awaited before the caller gets its result, while
 * the last-read date is stored in the background. Calls in flight share one counter, which lets a
 * late date answer notice that a mark-all has overtaken it.
 */
#include "data/services/notification_service.h"

#include "core/async/unawaited.h"
#include "data/database/notification_providers.h"

namespace quorvel {

const core::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider(
    QStringLiteral("notificationServiceProvider"), [](const core::Ref& ref) {
      // The service keeps the ref itself, as storeLastReadAt later needs it to reach
      // lastReadAtProvider and to see whether the service is still current.
      return std::make_shared<NotificationService>(ref.watch(notificationRepositoryProvider),
                                                   ref.watch(notificationOfflineRepositoryProvider), ref);
    });

QDateTime readDateOrEpoch(const std::optional<QDateTime>& date) {
  return date ? *date : QDateTime::fromSecsSinceEpoch(0, Qt::UTC).toLocalTime();
}

NotificationService::NotificationService(std::shared_ptr<NotificationRepository> remote,
                                         std::shared_ptr<NotificationOfflineRepository> offline, core::Ref ref)
    : remote_(std::move(remote)), offline_(std::move(offline)), ref_(std::move(ref)) {}

// Static, with the ref passed in, so the coroutines can call it after a wait without touching
// `this`.
void NotificationService::storeLastReadAt(const core::Ref& ref, const QDateTime& date) {
  // A disposed or rebuilt service belongs to another session or client.
  if (!ref.mounted()) return;
  core::unawaited(ref.notifier(lastReadAtProvider).setLastReadAt(date),
                  QStringLiteral("Storing the last-read date failed: "));
}

QCoro::Task<QList<NotificationModel>> NotificationService::refreshNotifications() {
  std::shared_ptr<NotificationRepository> remote = remote_;
  std::shared_ptr<NotificationOfflineRepository> offline = offline_;
  auto request = remote->fetchNotifications();
  QList<NotificationModel> notifications = co_await std::move(request);
  auto store = offline->replaceLocalNotifications(notifications);
  co_await std::move(store);
  co_return notifications;
}

QCoro::Task<NotificationModel> NotificationService::markNotificationRead(QString id) {
  std::shared_ptr<NotificationRepository> remote = remote_;
  std::shared_ptr<NotificationOfflineRepository> offline = offline_;
  auto request = remote->postNotificationRead(id);
  NotificationModel notification = co_await std::move(request);
  auto store = offline->saveNotification(notification);
  co_await std::move(store);
  co_return notification;
}

QCoro::Task<QDateTime> NotificationService::markAllNotificationsRead() {
  std::shared_ptr<NotificationRepository> remote = remote_;
  std::shared_ptr<ReadDates> dates = dates_;
  const core::Ref ref = ref_;
  auto request = remote->postReadDate();
  const QDateTime date = readDateOrEpoch(co_await std::move(request));
  // Counted before the date is stored, and even if the ref is no longer mounted, so a fetch
  // already under way sees the change.
  ++dates->markAllAnswers;
  storeLastReadAt(ref, date);
  co_return date;
}

QCoro::Task<QDateTime> NotificationService::fetchLastReadAt() {
  std::shared_ptr<NotificationRepository> remote = remote_;
  std::shared_ptr<ReadDates> dates = dates_;
  const core::Ref ref = ref_;
  // Must be read before the request goes out. If it is 0 here and a mark-all answer makes it 1
  // during the wait, the check below fails and the fetched date is returned to the caller but not
  // stored.
  const quint64 answersBefore = dates->markAllAnswers;
  auto request = remote->getReadDate();
  const QDateTime date = readDateOrEpoch(co_await std::move(request));
  if (dates->markAllAnswers == answersBefore) storeLastReadAt(ref, date);
  co_return date;
}

}  // namespace quorvel
