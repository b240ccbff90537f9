/*
 * Keeps the last-read time in a config row and derives the unread count from it and the cached
 * notifications. Both the time and the repository are watched by the count provider, so a newly
 * published time rebuilds the count stream, while a changed list only makes the existing stream
 * count again.
 */
#include "data/database/notification_providers.h"

#include "core/async/clock.h"
#include "data/database/drift_database_provider.h"
#include "data/database/notification_dao.h"
#include "data/database/support_dao.h"

namespace quorvel {

namespace {
const QString kLastReadAtKey = QStringLiteral("lastReadAt");
}  // namespace

QCoro::Task<QDateTime> LastReadAtNotifier::build() {
  const std::shared_ptr<SupportDao> dao = ref().watch(supportDaoProvider);
  auto task = dao->getConfig(kLastReadAtKey);
  const std::optional<ConfigTableData> row = co_await std::move(task);
  if (row && row->value) {
    const QDateTime stored = QDateTime::fromString(*row->value, Qt::ISODateWithMs);
    if (stored.isValid()) co_return stored;
  }
  // This fallback is not written to the config row, so until setLastReadAt stores a time each
  // build starts from a new "now".
  co_return core::clock().now();
}

QCoro::Task<void> LastReadAtNotifier::setLastReadAt(QDateTime time) {
  // Taken before the suspension, so that the check afterwards asks this local copy and not a
  // notifier that may be gone.
  const core::Ref owner = ref();
  const std::shared_ptr<SupportDao> dao = owner.read(supportDaoProvider);
  // The format must stay the one build() parses, milliseconds included, because the comparison
  // with creation times is strict.
  auto task = dao->upsertConfig(
      ConfigTableCompanion{.key = kLastReadAtKey, .value = time.toString(Qt::ISODateWithMs)});
  co_await std::move(task);
  // The provider may have been disposed or rebuilt while the row was written.
  if (!owner.mounted()) co_return;
  setData(time);
}

const core::AsyncNotifierProvider<LastReadAtNotifier> lastReadAtProvider(QStringLiteral("lastReadAtProvider"));

const core::Provider<std::shared_ptr<NotificationOfflineRepository>> notificationOfflineRepositoryProvider(
    QStringLiteral("notificationOfflineRepositoryProvider"), [](const core::Ref& ref) {
      return std::make_shared<NotificationOfflineRepository>(ref.watch(notificationDaoProvider));
    });

const core::StreamProvider<int> notificationCountProvider(
    QStringLiteral("notificationCountProvider"), [](const core::Ref& ref) {
      const std::optional<QDateTime> lastReadAt = ref.watch(lastReadAtProvider).valueOrNull();
      const auto repository = ref.watch(notificationOfflineRepositoryProvider);
      // The time is captured by value because the lambda outlives this call. While it is empty, an
      // unread notification from 10:00 counted at 10:05 does not add to the number.
      return repository->watchLocalNotifications().map([lastReadAt](const QList<NotificationModel>& notifications) {
        return unreadNotificationCount(notifications, lastReadAt.value_or(core::clock().now()));
      });
    });

}  // namespace quorvel
