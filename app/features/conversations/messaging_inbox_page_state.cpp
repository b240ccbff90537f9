#include "features/conversations/messaging_inbox_page_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "data/api/user_notifier.h"
#include "data/database/messaging_database_provider.h"
#include "data/services/messaging_live.h"
#include "data/services/messaging_service.h"
#include "env/device_providers.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_settings_route_args.h"
#include "features/account/page_work.h"
#include "features/conversations/messaging_inbox_layout.h"
#include "features/conversations/messaging_inbox_rows.h"

#include <QPointer>

namespace quorvel {

namespace {
namespace messaging_inbox_page_detail {

bool uses24HourClock(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  return !format.contains(QLatin1Char('a')) && !format.contains(QLatin1Char('A'));
}

}  // namespace messaging_inbox_page_detail
}  // namespace

using namespace messaging_inbox_page_detail;

MessagingInboxPageState::MessagingInboxPageState(QObject* parent)
    : AccountPageState(parent), pager_([this] {
        pagerState_ = pager_.state();
        Q_EMIT pagerChanged();
        rebuildRows();
      }) {}

MessagingInboxPageState::~MessagingInboxPageState() { *alive_ = false; }

void MessagingInboxPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  userSubscription_ = c->listen(
      userProvider,
      [this](const auto*, const std::optional<UserModel>& user) {
        user_ = user;
        usePager();
        seedSelf();
        rebuildRows();
      },
      true);
  databaseSubscription_ = c->listen(
      messagingDriftDatabaseProvider,
      [this](const auto*, const auto& value) {
        databaseReady_ = value.hasValue() && !value.hasError();
        usePager();
        seedSelf();
        // The first show pulls once, as soon as there is something to pull with.
        if (databaseReady_ && !firstRefreshDone_) {
          firstRefreshDone_ = true;
          refresh();
        }
      },
      true);
  // The service the pages are asked of lives while the inbox is shown, and a
  // new one (a new token) gives the pager its page function anew.
  serviceSubscription_ = c->listen(
      messagingServiceProvider, [this](const auto*, const auto&) { usePager(); }, false);
  threadsSubscription_ = c->listen(
      messagingThreadsProvider,
      [this](const auto*, const core::AsyncValue<QList<MessagingThreadModel>>& value) {
        if (value.hasValue() && !value.hasError()) {
          threads_ = *value.valueOrNull();
        }
        rebuildRows();
        Q_EMIT pagerChanged();
        checkStale();
      },
      true);
  pendingSubscription_ = c->listen(
      messagingPendingThreadsProvider,
      [this](const auto*, const core::AsyncValue<QSet<QString>>& value) {
        pending_ = value.hasValue() && !value.hasError() ? *value.valueOrNull() : QSet<QString>();
        rebuildRows();
      },
      true);
  selectionSubscription_ = c->listen(
      messagingSelectedThreadProvider,
      [this](const auto*, const std::optional<MessagingThreadSelection>& selection) {
        const bool other = (selection ? selection->threadId() : QString()) != selectedId();
        selection_ = selection;
        if (other) watchSelectedThread();
        rebuildRows();
        Q_EMIT selectionChanged();
        checkStale();
      },
      true);
  linkSubscription_ = c->listen(
      messagingLinkProvider,
      [this](const auto*, const MessagingLinkState& state) {
        linkState_ = messagingLinkStateName(state);
        Q_EMIT linkStateChanged();
      },
      true);
  reconnect_ = std::make_unique<ConnectivityRestored>(
      *c->read(connectivityProvider),
      [this] { return pagerState_.firstPageFailed && (!threads_ || threads_->isEmpty()); }, [this] { refresh(); });
}

void MessagingInboxPageState::usePager() {
  core::ProviderContainer* c = container();
  if (!c) return;
  pagerState_ = inboxPager(pager_, *c);
  Q_EMIT pagerChanged();
}

void MessagingInboxPageState::setWidth(double width) {
  if (width == width_) return;
  const bool wasWide = wide();
  const bool known = wideKnown_;
  width_ = width;
  wideKnown_ = width > 0;
  if (wasWide != wide()) {
    Q_EMIT wideChanged();
    rebuildRows();
    checkStale();
  } else {
    Q_EMIT wideChanged();
  }
  if (known && wasWide && !wide()) onWidthChanged(wasWide);
}

bool MessagingInboxPageState::wide() const { return messagingIsTwoPane(width_); }

void MessagingInboxPageState::onWidthChanged(bool) {
  // Narrowed with a conversation selected: it moves to a page of its own,
  // after the frame, while the inbox is still the top route.
  const QString id = selectedId();
  if (id.isEmpty()) return;
  QPointer<MessagingInboxPageState> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, id] {
        if (!self || !self->mounted() || !self->router()) return;
        core::RouteNode* top = self->router()->top();
        if (!top || top->name() != QStringLiteral("MessagingInboxRoute")) return;
        core::unawaited(self->router()->push(MessagingThreadRoute({.threadId = id})),
                        QStringLiteral("Opening the conversation failed: "));
      },
      Qt::QueuedConnection);
}

QString MessagingInboxPageState::selectedId() const { return selection_ ? selection_->threadId() : QString(); }

bool MessagingInboxPageState::focusComposer() const { return selection_ && selection_->focusComposer(); }

bool MessagingInboxPageState::showError() const {
  return pagerState_.firstPageFailed && (!threads_ || threads_->isEmpty());
}

bool MessagingInboxPageState::loadingMore() const { return pagerState_.isLoadingMore && pagerState_.hasMore; }

void MessagingInboxPageState::rebuildRows() {
  const QLocale locale = localization().qlocale();
  const bool use24Hour = uses24HourClock(locale);
  const QDateTime now = core::clock().now();
  const std::optional<QString> self = user_ ? std::optional<QString>(user_->id()) : std::nullopt;
  const QString selected = wide() ? selectedId() : QString();
  QVariantList rows;
  QStringList ids;
  for (const MessagingThreadModel& thread : threads_.value_or(QList<MessagingThreadModel>())) {
    rows.append(messagingInboxRow(thread, self, pending_.contains(thread.id()), thread.id() == selected, now, locale,
                                  use24Hour));
    ids.append(thread.id());
  }
  listedIds_ = ids;
  if (!selectedId().isEmpty() && ids.contains(selectedId())) seen_.insert(selectedId());
  if (rows == rows_) return;
  rows_ = rows;
  Q_EMIT rowsChanged();
}

void MessagingInboxPageState::watchSelectedThread() {
  selectedThreadSubscription_ = {};
  selectedKnown_ = false;
  selectedThread_.reset();
  core::ProviderContainer* c = container();
  const QString id = selection_ ? selection_->threadId() : QString();
  if (!c || id.isEmpty()) return;
  selectedThreadSubscription_ = c->listen(
      messagingThreadProvider(id),
      [this](const auto*, const core::AsyncValue<std::optional<MessagingThreadModel>>& value) {
        if (!value.hasValue() || value.hasError()) return;
        selectedKnown_ = true;
        selectedThread_ = *value.valueOrNull();
        checkStale();
      },
      true);
}

void MessagingInboxPageState::checkStale() {
  const QString id = selectedId();
  if (!wide() || id.isEmpty() || !threads_ || listedIds_.contains(id) || !selectedKnown_) return;
  const bool deleted = !selectedThread_;
  const bool hiddenAfterListed = selectedThread_ && selectedThread_->hiddenAt() && seen_.contains(id);
  if (!deleted && !hiddenAfterListed) return;
  QPointer<MessagingInboxPageState> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, id] {
        if (!self || self->selectedId() != id || !self->container()) return;
        self->container()->notifier(messagingSelectedThreadProvider).clearSelectedThread();
      },
      Qt::QueuedConnection);
}

void MessagingInboxPageState::seedSelf() {
  core::ProviderContainer* c = container();
  if (!c || !user_ || !databaseReady_ || seededFor_ == user_->id()) return;
  seededFor_ = user_->id();
  const MessagingUserModel self{.id = user_->id(),
                                .firstName = user_->firstName(),
                                .lastName = user_->lastName(),
                                .fullName = user_->fullName(),
                                .country = QString()};
  std::shared_ptr<MessagingService> service = c->read(messagingServiceProvider);
  if (!service) return;
  core::unawaited(service->local().insertUserIfAbsent(self), QStringLiteral("seedSelf: "));
}

void MessagingInboxPageState::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  Q_EMIT refreshingChanged();
  core::unawaited(runRefresh(), QStringLiteral("messaging inbox refresh: "));
}

QCoro::Task<void> MessagingInboxPageState::runRefresh() {
  std::shared_ptr<bool> alive = alive_;
  std::exception_ptr failure;
  try {
    if (pagerState_.refresh) {
      auto page = pagerState_.refresh();
      co_await std::move(page);
    }
    if (!*alive) co_return;
    core::ProviderContainer* c = container();
    std::shared_ptr<MessagingSyncDriver> driver = c ? c->read(messagingSyncProvider) : nullptr;
    if (driver) {
      auto sync = driver->syncNow();
      co_await std::move(sync);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  refreshing_ = false;
  Q_EMIT refreshingChanged();
  if (failure) std::rethrow_exception(failure);
}

void MessagingInboxPageState::loadMore() {
  if (pagerState_.loadMore) pagerState_.loadMore();
}

void MessagingInboxPageState::openThread(const QString& threadId) {
  core::ProviderContainer* c = container();
  if (!c || threadId.isEmpty()) return;
  if (wide()) {
    c->notifier(messagingSelectedThreadProvider).selectThread(threadId, true);
    return;
  }
  if (core::StackRouter* r = router()) {
    core::unawaited(r->push(MessagingThreadRoute({.threadId = threadId})),
                    QStringLiteral("Opening the conversation failed: "));
  }
}

bool MessagingInboxPageState::moveSelection(int delta) {
  core::ProviderContainer* c = container();
  if (!c || !wide()) return false;
  if (listedIds_.isEmpty()) return true;
  const int current = int(listedIds_.indexOf(selectedId()));
  const int next = std::clamp(current + delta, 0, int(listedIds_.size()) - 1);
  if (listedIds_.at(next) != selectedId()) {
    c->notifier(messagingSelectedThreadProvider).selectThread(listedIds_.at(next), false);
    Q_EMIT revealRow(next);
  }
  return true;
}

bool MessagingInboxPageState::focusSelected(bool shift) {
  core::ProviderContainer* c = container();
  if (!c || !wide() || shift || selectedId().isEmpty()) return false;
  c->notifier(messagingSelectedThreadProvider).selectThread(selectedId(), true);
  return true;
}

void MessagingInboxPageState::clearSelection() {
  if (core::ProviderContainer* c = container()) c->notifier(messagingSelectedThreadProvider).clearSelectedThread();
}

void MessagingInboxPageState::hideThread(const QString& threadId) { runGuarded(runHide(threadId)); }

QCoro::Task<void> MessagingInboxPageState::runHide(QString threadId) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  if (!c) co_return;
  bool failed = false;
  try {
    auto task = c->read(messagingServiceProvider)->hideMessagingThread(threadId);
    co_await std::move(task);
  } catch (...) {
    failed = true;
  }
  if (failed && *alive && mounted()) toast(QStringLiteral("21_0_messaging_newConversation_error_message"));
}

void MessagingInboxPageState::openSettings(const QString& threadId) {
  if (core::StackRouter* r = router()) {
    core::unawaited(r->push(MessagingThreadSettingsRoute({.threadId = threadId})),
                    QStringLiteral("Opening the settings failed: "));
  }
}

void MessagingInboxPageState::newConversation() {
  if (core::StackRouter* r = router()) {
    core::unawaited(r->push(MessagingNewConversationRoute()), QStringLiteral("Opening the new conversation failed: "));
  }
}

}  // namespace quorvel
