#pragma once

#include "core/providers/providers.h"
#include "data/database/notification_offline_repository.h"
#include "data/services/notification_repository.h"

#include <QDateTime>

#include <memory>

namespace quorvel {

// The member's notifications: the server's list mirrored in the local table,
// read marks and the last-read date. Nothing is applied ahead of the server:
// rows and dates change only once its answer has been stored.
class NotificationService {
 public:
  NotificationService(std::shared_ptr<NotificationRepository> remote,
                      std::shared_ptr<NotificationOfflineRepository> offline, core::Ref ref);

  // The local list the pages watch.
  const std::shared_ptr<NotificationOfflineRepository>& offline() const { return offline_; }

  // Fetches the list and replaces the table with it; a failure leaves the
  // table as it was.
  QCoro::Task<QList<NotificationModel>> refreshNotifications();
  // Marks one notification read on the server and stores its answer.
  QCoro::Task<NotificationModel> markNotificationRead(QString id);
  // Marks everything seen on the server; the answered date (the epoch when it
  // has none) becomes the last-read date while this service is current.
  QCoro::Task<QDateTime> markAllNotificationsRead();
  // The server's last-read date, stored the same way. An answer that arrives
  // after a mark-all answer that was given later than this request was sent
  // is not stored: it would count seen notifications as unread again.
  QCoro::Task<QDateTime> fetchLastReadAt();

 private:
  // The count of mark-all answers, shared with the requests in flight.
  struct ReadDates {
    quint64 markAllAnswers = 0;
  };
  static void storeLastReadAt(const core::Ref& ref, const QDateTime& date);

  std::shared_ptr<NotificationRepository> remote_;
  std::shared_ptr<NotificationOfflineRepository> offline_;
  core::Ref ref_;
  std::shared_ptr<ReadDates> dates_ = std::make_shared<ReadDates>();
};

// The date an answer without one stands for: the epoch, as a local time.
QDateTime readDateOrEpoch(const std::optional<QDateTime>& date);

extern const core::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider;

}  // namespace quorvel
