/*
 * Keeps the notifications page in step with the local list and sends its requests. Attaching the
 * page listens to the service provider, watchService follows the local list of the service it is
 * given, and showList rebuilds both sections whenever that list reports a change. The refresh
 * requests hand no rows to the page themselves; rows are set in showList alone. A tap finds its
 * notification by id in the list showList kept and passes it to openNotification.
 */
#include "features/notifications/notifications_page_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/services/notification_service.h"
#include "data/services/post_service.h"
#include "env/navigation/app_routes.h"
#include "features/notifications/notification_row.h"
#include "features/post/post_helper.h"

namespace quorvel {

namespace {
constexpr qint64 kNewWindowSecs = 5 * 60 * 60;
const QString kReadMarkFailed = QStringLiteral("Marking the notification read failed: ");

void markReadWhenUnread(core::ProviderContainer* container, const NotificationModel& notification) {
  if (notification.isRead()) return;
  std::shared_ptr<NotificationService> service = container->read(notificationServiceProvider);
  core::unawaited(service->markNotificationRead(notification.id()), kReadMarkFailed);
}

// Opens a post kind's post as it is now on the server.
QCoro::Task<void> openPostOf(core::ProviderContainer* container, NotificationTarget target) {
  std::shared_ptr<PostService> posts = container->read(postServiceProvider);
  auto fetch = posts->fetchPostById(target.postId);
  const PostModel post = co_await std::move(fetch);
  std::shared_ptr<PostHelper> helper = container->read(postHelperProvider);
  // The tag is the kind's prefix followed by the post's id: for a liked post with id 42 it is
  // "notification_post_liked_item_42".
  auto open =
      helper->openPost(post, 0, {.commentIdToScroll = target.commentId, .heroTag = target.heroTagPrefix + post.id()});
  co_await std::move(open);
}

QCoro::Task<void> showNotFound(QPointer<core::StackRouter> router) {
  if (!router) co_return;
  auto replace = router->replace(NotFoundRoute());
  co_await std::move(replace);
}
}  // namespace

QCoro::Task<void> openNotificationsPage(std::shared_ptr<NotificationService> service) {
  // A QCoro task starts running when it is called, so the three calls are made before the first
  // wait. Awaiting each in its own call would send them one after another.
  auto lastReadAt = service->fetchLastReadAt();
  auto refresh = service->refreshNotifications();
  auto markAll = service->markAllNotificationsRead();
  co_await std::move(lastReadAt);
  co_await std::move(refresh);
  co_await std::move(markAll);
}

// The notification is taken by value because the page may replace its list while this coroutine
// waits, which would leave a reference dangling.
QCoro::Task<void> openNotification(core::ProviderContainer* container, QPointer<core::StackRouter> router,
                                   NotificationModel notification) {
  const NotificationRow row = notificationRow(notification, &AccountPageState::tr);
  std::exception_ptr failure;
  // C++ allows no co_await inside a catch block, so the handlers only note the outcome and the
  // code after them acts on it.
  bool notFound = false;
  if (row.target.kind == NotificationTarget::Kind::route && router) {
    core::unawaited(router->push(*row.target.route), QStringLiteral("Opening the notification failed: "));
  } else if (row.target.kind == NotificationTarget::Kind::post) {
    // A post the server no longer has shows the not-found page in place of
    // this one.
    try {
      auto open = openPostOf(container, row.target);
      co_await std::move(open);
    } catch (const core::RequestError& error) {
      notFound = error.status() == 404;
      if (!notFound) failure = std::current_exception();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (notFound) {
    auto replace = showNotFound(router);
    co_await std::move(replace);
  }
  // Reached for a target of any kind, and also after a 404 or another failure. The failure is
  // thrown again only afterwards, so a post that could not be opened still has its notification
  // marked read.
  markReadWhenUnread(container, notification);
  if (failure) std::rethrow_exception(failure);
}

NotificationsPageState::NotificationsPageState(QObject* parent) : AccountPageState(parent) {}

// runRefresh holds a copy of this flag and reads it after its wait, when the page may already be
// gone.
NotificationsPageState::~NotificationsPageState() { *alive_ = false; }

void NotificationsPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  serviceSubscription_ = c->listen(
      notificationServiceProvider,
      [this](const auto*, const std::shared_ptr<NotificationService>& service) { watchService(service); }, true);
  std::shared_ptr<NotificationService> service = c->read(notificationServiceProvider);
  core::unawaited(openNotificationsPage(service), QStringLiteral("Opening the notifications failed: "));
}

void NotificationsPageState::watchService(const std::shared_ptr<NotificationService>& service) {
  // list_ holds one subscription, so the stream of a new service takes the place of the former
  // one's.
  list_ = service->offline()->watchLocalNotifications().listen(
      [this](const QList<NotificationModel>& notifications) { showList(notifications); });
}

void NotificationsPageState::showList(const QList<NotificationModel>& notifications) {
  notifications_ = notifications;
  // The limit is taken once for each change of the list, so time alone moves no row. At 12:00 it
  // is 07:00: a notification of 07:01 is new, one of exactly 07:00 is earlier.
  const QDateTime newSince = core::clock().now().addSecs(-kNewWindowSecs);
  QList<NotificationRow> fresh;
  QList<NotificationRow> earlier;
  for (const NotificationModel& notification : notifications) {
    NotificationRow row = notificationRow(notification, &AccountPageState::tr);
    (notification.createdAt() > newSince ? fresh : earlier).append(std::move(row));
  }
  auto variants = [](const QList<NotificationRow>& rows) {
    QVariantList list;
    for (qsizetype i = 0; i < rows.size(); ++i) list.append(rows.at(i).toVariant(i == rows.size() - 1));
    return list;
  };
  newItems_ = variants(fresh);
  earlierItems_ = variants(earlier);
  Q_EMIT itemsChanged();
}

QCoro::Task<void> NotificationsPageState::runRefresh(std::shared_ptr<NotificationService> service) {
  // Copied before the wait, because afterwards no member may be touched until this flag says that
  // the page still exists.
  std::shared_ptr<bool> alive = alive_;
  std::exception_ptr failure;
  try {
    auto refresh = service->refreshNotifications();
    co_await std::move(refresh);
  } catch (...) {
    failure = std::current_exception();
  }
  if (*alive) {
    refreshing_ = false;
    Q_EMIT refreshingChanged();
  }
  if (failure) std::rethrow_exception(failure);
}

void NotificationsPageState::refresh() {
  core::ProviderContainer* c = container();
  if (!c || refreshing_) return;
  // Set before runRefresh is called, as that runs at once and may clear the flag before it
  // returns. While it is set, further pulls are ignored.
  refreshing_ = true;
  Q_EMIT refreshingChanged();
  core::unawaited(runRefresh(c->read(notificationServiceProvider)), QStringLiteral("Notifications refresh failed: "));
}

void NotificationsPageState::openItem(const QString& id) {
  core::ProviderContainer* c = container();
  if (!c) return;
  for (const NotificationModel& notification : notifications_) {
    if (notification.id() != id) continue;
    core::unawaited(openNotification(c, router(), notification), QStringLiteral("Opening the notification failed: "));
    return;
  }
}

void NotificationsPageState::back() {
  core::StackRouter* r = router();
  if (!r) return;
  if (r->canPop()) {
    r->pop();
    return;
  }
  core::unawaited(r->replaceAll({DashboardRoute()}), QStringLiteral("Going back failed: "));
}

}  // namespace quorvel
