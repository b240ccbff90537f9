/*
 * Merges the threads, the signed-in user and one unread count per thread into a list of row maps,
 * rebuilt whole when one of them changes. Downloads are started by invalidating or refreshing the
 * sync provider, and their threads reach the page through the thread subscription, not as a result
 * of the call. Every list received passes through showThreads, which also decides whether a
 * pending message calls for another download.
 */
#include "features/messenger/inbox_page_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "data/api/user_notifier.h"
#include "data/services/analytics_service.h"
#include "data/services/messenger_providers.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "features/messenger/messenger_inbox_rows.h"

#include <QSet>

namespace quorvel {

namespace inbox_page_detail {

constexpr int kMaxPendingRefreshes = 5;
constexpr std::chrono::milliseconds kPendingRefreshDelay{1200};

// Judges by the AM/PM marker in the locale's short time format: "HH:mm" gives true, "h:mm AP"
// gives false.
bool uses24HourClock(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  return !format.contains(QLatin1Char('a')) && !format.contains(QLatin1Char('A'));
}

}  // namespace inbox_page_detail

using namespace inbox_page_detail;

InboxPageState::InboxPageState(QObject* parent) : AccountPageState(parent) {}

// A running runRefresh shares this flag and reads it after its wait to learn that the page is
// gone.
InboxPageState::~InboxPageState() { *alive_ = false; }

void InboxPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  userSubscription_ = c->listen(
      userProvider,
      [this](const auto*, const std::optional<UserModel>& user) {
        user_ = user;
        rebuildRows();
      },
      true);
  // Watching the download keeps one running while the page is shown.
  syncSubscription_ = c->listen(messengerThreadsSyncProvider, [](const auto*, const auto&) {}, true);
  threadsSubscription_ = c->listen(
      messengerThreadsProvider,
      [this](const auto*, const core::AsyncValue<QList<ThreadModel>>& value) {
        // A reload that still carries a value does not count as loading, so the rows stay up while
        // it runs.
        loading_ = value.isLoading() && !value.hasValue();
        failed_ = value.hasError();
        if (value.hasValue() && !value.hasError()) {
          showThreads(*value.valueOrNull());
        } else {
          // The earlier threads and rows are kept on an error; the signal is still needed because
          // busy and failed are notified through it.
          Q_EMIT rowsChanged();
        }
      },
      true);
  const auto* inboxArgs = args<InboxRouteArgs>();
  if (inboxArgs && inboxArgs->isFromNotification() && !recall("notificationSynced").toBool()) {
    remember("notificationSynced", true);
    QPointer<InboxPageState> self(this);
    // Queued so that the invalidation runs from the event loop, after this method has returned.
    // The remembered mark limits it to once per route, even if the view is built again.
    QMetaObject::invokeMethod(
        this, [self] {
          if (self && self->container()) self->container()->invalidate(messengerThreadsSyncProvider);
        },
        Qt::QueuedConnection);
  }
}

void InboxPageState::showThreads(const QList<ThreadModel>& threads) {
  threads_ = threads;
  // Comes before the rows are built, so that counts of threads no longer listed are already
  // dropped.
  watchUnreadCounts();
  rebuildRows();
  schedulePendingRefresh();
}

// Brings the subscriptions in line with threads_ by their difference. Going from threads a, b to
// b, c drops the subscription and count of a, leaves b untouched and adds c. The set makes a
// repeated id count once.
void InboxPageState::watchUnreadCounts() {
  core::ProviderContainer* c = container();
  if (!c) return;
  QSet<QString> ids;
  for (const ThreadModel& thread : threads_) ids.insert(thread.id());
  for (auto it = unreadSubscriptions_.begin(); it != unreadSubscriptions_.end();) {
    if (ids.contains(it->first)) {
      ++it;
    } else {
      // The count goes first, because erasing the entry destroys the key that it->first refers to.
      unread_.remove(it->first);
      it = unreadSubscriptions_.erase(it);
    }
  }
  for (const QString& id : ids) {
    if (unreadSubscriptions_.count(id) != 0) continue;
    unreadSubscriptions_.emplace(
        id, c->listen(
                messengerThreadUnreadCountProvider(id),
                [this, id](const auto*, const core::AsyncValue<int>& value) {
                  if (value.hasValue() && !value.hasError()) {
                    unread_.insert(id, *value.valueOrNull());
                  } else {
                    // Without an entry the row gets -1, so a failed count reads as unknown instead
                    // of keeping an old number.
                    unread_.remove(id);
                  }
                  rebuildRows();
                },
                true));
  }
}

void InboxPageState::rebuildRows() {
  const QLocale locale = localization().qlocale();
  const bool use24Hour = uses24HourClock(locale);
  const QDateTime now = core::clock().now();
  QVariantList rows;
  for (const ThreadModel& thread : threads_) {
    QVariantMap row = messengerInboxRow(thread, user_, now, use24Hour, locale, &AccountPageState::tr).toVariant();
    row.insert(QStringLiteral("unread"), unread_.value(thread.id(), -1));
    rows.append(row);
  }
  rows_ = rows;
  Q_EMIT rowsChanged();
}

// Each new list cancels the waiting timer and, if a latest message is pending, starts the delay
// afresh. The counter rises when the timer fires, not when it is set, and goes back to zero only
// with a list that has nothing pending. If every timer fires, the first five lists set one at
// counts 0 to 4 and the sixth stops at 5.
void InboxPageState::schedulePendingRefresh() {
  pendingTimer_.cancel();
  bool pending = false;
  for (const ThreadModel& thread : threads_) {
    pending |= thread.latestMessage() && thread.latestMessage()->isPendingMessengerMessage();
  }
  if (!pending) {
    pendingRefreshes_ = 0;
    return;
  }
  if (pendingRefreshes_ >= kMaxPendingRefreshes) return;
  pendingTimer_ = core::clock().singleShot(kPendingRefreshDelay, [this] {
    ++pendingRefreshes_;
    if (core::ProviderContainer* c = container()) c->invalidate(messengerThreadsSyncProvider);
  });
}

QCoro::Task<void> InboxPageState::runRefresh(core::ProviderContainer* container) {
  // This copy lives in the coroutine, so it can be read after the wait even when the page, and
  // alive_ with it, has been destroyed.
  std::shared_ptr<bool> alive = alive_;
  std::exception_ptr failure;
  try {
    auto sync = container->refreshAndAwait(messengerThreadsSyncProvider);
    co_await std::move(sync);
  } catch (...) {
    // Held back until the indicator is closed, then thrown again so that the caller's unawaited
    // still receives the failure.
    failure = std::current_exception();
  }
  if (*alive) {
    refreshing_ = false;
    Q_EMIT refreshingChanged();
  }
  if (failure) std::rethrow_exception(failure);
}

void InboxPageState::refresh() {
  core::ProviderContainer* c = container();
  // A second pull during a running refresh is dropped before it logs or downloads anything.
  if (!c || refreshing_) return;
  refreshing_ = true;
  Q_EMIT refreshingChanged();
  core::unawaited(c->read(analyticsServiceProvider)
                      ->logEvent(QStringLiteral("MESSENGER_INBOX_UPDATE"), QStringLiteral("updated message inbox")),
                  QStringLiteral("Inbox event: "));
  core::unawaited(runRefresh(c), QStringLiteral("Inbox refresh failed: "));
}

void InboxPageState::shown() {
  if (core::ProviderContainer* c = container()) c->invalidate(messengerThreadsSyncProvider);
}

void InboxPageState::openThread(const QString& threadId) {
  core::StackRouter* r = router();
  if (!r || threadId.isEmpty()) return;
  core::unawaited(r->push(ThreadRoute({.threadId = threadId})), QStringLiteral("Opening the thread failed: "));
}

void InboxPageState::newMessage() {
  core::StackRouter* r = router();
  if (!r) return;
  core::unawaited(r->push(NewMessageRoute()), QStringLiteral("Opening the new message failed: "));
}

}  // namespace quorvel
