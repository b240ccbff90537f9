#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/providers.h"
#include "data/models/thread_model.h"
#include "data/models/user_model.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QHash>
#include <QVariantList>

#include <map>
#include <memory>

namespace quorvel {

// The older messenger's inbox: the stored threads, newest activity first,
// each with its title, preview, time and unread count. The page keeps the
// thread download running while shown, starts it again whenever it comes
// back into view, offers pull-to-refresh and, while a thread's latest message
// is still pending, downloads again 1.2 s after each new list, five times at
// most in a row.
class InboxPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // Rows as maps: id, title, preview, time, pictureId, avatarName, unread
  // (-1 while unknown).
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  // Loading, or no threads at all: the page shows its progress indicator.
  Q_PROPERTY(bool busy READ busy NOTIFY rowsChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY rowsChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  // Downloads started in a row for a pending latest message.
  Q_PROPERTY(int pendingRefreshes READ pendingRefreshes NOTIFY rowsChanged)

 public:
  explicit InboxPageState(QObject* parent = nullptr);
  ~InboxPageState() override;

  QVariantList rows() const { return rows_; }
  bool busy() const { return loading_ || threads_.isEmpty(); }
  bool failed() const { return failed_; }
  bool refreshing() const { return refreshing_; }
  int pendingRefreshes() const { return pendingRefreshes_; }

  // Pull to refresh: downloads the threads again; the indicator closes either way.
  Q_INVOKABLE void refresh();
  // The page came back into view (from a thread, say): download again.
  Q_INVOKABLE void shown();
  Q_INVOKABLE void openThread(const QString& threadId);
  Q_INVOKABLE void newMessage();

 Q_SIGNALS:
  void rowsChanged();
  void refreshingChanged();

 protected:
  void onAttached() override;

 private:
  void showThreads(const QList<ThreadModel>& threads);
  void rebuildRows();
  void watchUnreadCounts();
  void schedulePendingRefresh();
  QCoro::Task<void> runRefresh(core::ProviderContainer* container);

  core::ProviderSubscription threadsSubscription_;
  core::ProviderSubscription syncSubscription_;
  core::ProviderSubscription userSubscription_;
  std::map<QString, core::ProviderSubscription> unreadSubscriptions_;
  QHash<QString, int> unread_;
  QList<ThreadModel> threads_;
  std::optional<UserModel> user_;
  QVariantList rows_;
  bool loading_ = true;
  bool failed_ = false;
  bool refreshing_ = false;
  int pendingRefreshes_ = 0;
  core::TimerHandle pendingTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
