#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/notification_model.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QVariantList>

#include <memory>

namespace quorvel {

class NotificationService;

// The notifications page: the local list in two sections, "new" (created in
// the last 5 hours when the list last changed) and "earlier". Opening the
// page asks the server for its last-read date, refreshes the list and marks
// everything seen; a tap opens what a notification is about and marks it read.
class NotificationsPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // Rows as maps: id, isRead, createdAt, kind, drawsNothing, label,
  // pictureId, initials, last (the last row of its section).
  Q_PROPERTY(QVariantList newItems READ newItems NOTIFY itemsChanged)
  Q_PROPERTY(QVariantList earlierItems READ earlierItems NOTIFY itemsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY itemsChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

 public:
  explicit NotificationsPageState(QObject* parent = nullptr);
  ~NotificationsPageState() override;

  QVariantList newItems() const { return newItems_; }
  QVariantList earlierItems() const { return earlierItems_; }
  bool empty() const { return newItems_.isEmpty() && earlierItems_.isEmpty(); }
  bool refreshing() const { return refreshing_; }

  // Pull to refresh: reloads the list; the indicator closes either way.
  Q_INVOKABLE void refresh();
  // Opens what the notification is about and marks it read when unread.
  Q_INVOKABLE void openItem(const QString& id);
  // Back to the previous page, or to the dashboard when there is none.
  Q_INVOKABLE void back();

 Q_SIGNALS:
  void itemsChanged();
  void refreshingChanged();

 protected:
  void onAttached() override;

 private:
  void watchService(const std::shared_ptr<NotificationService>& service);
  void showList(const QList<NotificationModel>& notifications);
  QCoro::Task<void> runRefresh(std::shared_ptr<NotificationService> service);

  core::ProviderSubscription serviceSubscription_;
  core::Subscription list_;
  QList<NotificationModel> notifications_;
  QVariantList newItems_;
  QVariantList earlierItems_;
  bool refreshing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The opening requests of the page: all three sent at once, their results
// waited for in order; the first failure ends at the error guard.
QCoro::Task<void> openNotificationsPage(std::shared_ptr<NotificationService> service);

// A tap on a notification: opens its target on the router, then marks it
// read when it was unread, without waiting for that.
QCoro::Task<void> openNotification(core::ProviderContainer* container, QPointer<core::StackRouter> router,
                                   NotificationModel notification);

}  // namespace quorvel
