/*
 * Keeps the time of the last notice as text in one config row and works out from it whether a day
 * has passed. isNoticeDue parses what saveNoticeShownAt wrote, so the two must keep the same key
 * and date format. Each method takes what it needs from the object before its first wait, so a
 * call in flight does not rely on the repository living on.
 */
#include "data/services/notification_permission_local_repository.h"

#include "core/async/clock.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"

#include <QDateTime>

namespace quorvel {

namespace {
const QString kKey = QStringLiteral("notificationNoticeLastShown");
constexpr qint64 kDueAfterHours = 24;
}  // namespace

const core::Provider<std::shared_ptr<NotificationPermissionLocalRepository>>
    notificationPermissionLocalRepositoryProvider(
        QStringLiteral("notificationPermissionLocalRepositoryProvider"), [](const core::Ref& ref) {
          return std::make_shared<NotificationPermissionLocalRepository>(ref.watch(supportDaoProvider));
        });

QCoro::Task<void> NotificationPermissionLocalRepository::saveNoticeShownAt() {
  std::shared_ptr<SupportDao> dao = dao_;
  const QString now = core::clock().now().toLocalTime().toString(Qt::ISODateWithMs);
  auto write = dao->upsertConfig(ConfigTableCompanion{.key = kKey, .value = now});
  co_await std::move(write);
}

QCoro::Task<std::optional<QString>> NotificationPermissionLocalRepository::readNoticeShownAt() {
  std::shared_ptr<SupportDao> dao = dao_;
  auto read = dao->getConfig(kKey);
  const std::optional<ConfigTableData> row = co_await std::move(read);
  // A missing row and a row with a null value both read as none.
  co_return row ? row->value : std::nullopt;
}

QCoro::Task<bool> NotificationPermissionLocalRepository::isNoticeDue() {
  auto read = readNoticeShownAt();
  const std::optional<QString> stored = co_await std::move(read);
  if (!stored) co_return true;
  const QDateTime shownAt = QDateTime::fromString(*stored, Qt::ISODateWithMs);
  if (!shownAt.isValid()) co_return true;
  // Whole hours, truncated toward zero.
  const qint64 hours = shownAt.secsTo(core::clock().now()) / 3600;
  // 86,399 seconds give 23 hours and are not due; 86,400 give 24 and are.
  co_return hours >= kDueAfterHours;
}

}  // namespace quorvel
