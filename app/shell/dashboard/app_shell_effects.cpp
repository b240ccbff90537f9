/*
 * Ties the shell's long-lived background work to one object: the constructor subscribes to
 * providers and to the application's state signal, and the destructor ends the count streams.
 * Provider changes keep the token and the user current and start the update check or the sending
 * of queues. The view reports size and locale, which are compared with the last value and written
 * to their providers on the next event-loop turn. Tasks are started without being awaited, each
 * with its own failure text, so one failure does not hold up the others.
 */
#include "shell/dashboard/app_shell_effects.h"

#include "core/async/unawaited.h"
#include "data/api/token_notifier.h"
#include "data/api/user_notifier.h"
#include "data/services/cloud_messaging_service.h"
#include "data/services/messaging_live.h"
#include "data/services/video_watch_event_service.h"
#include "data/services/view_service.h"
#include "env/app_config.h"
#include "env/app_state_providers.h"
#include "shell/dashboard/dashboard_features.h"
#include "shell/dashboard/dashboard_refresh.h"
#include "shell/dashboard/optional_update.h"
#include "shell/dashboard/shell_scope.h"
#include "env/device_providers.h"

#include <QGuiApplication>
#include <QTimer>

namespace quorvel {

AppShellEffects::AppShellEffects(ShellScope& scope, QObject* parent) : QObject(parent), scope_(scope) {
  core::ProviderContainer& container = scope_.container();
  // The empty callback is enough: what matters is the stored subscription, which keeps the
  // provider in use.
  subscriptions_.push_back(container.listen(packageInfoLoaderProvider, [](const auto*, const auto&) {}));
  // Watched for the shell's whole life: the badge follows its inputs, and the
  // cloud-messaging service lives while the shell does.
  subscriptions_.push_back(container.listen(appBadgeProvider, [](const auto*, const auto&) {}));
  subscriptions_.push_back(container.listen(cloudMessagingServiceProvider, [](const auto*, const auto&) {}));
  // The realtime link, the member's channel and the sync driver live while
  // the shell does (each follows its own sign-in state).
  subscriptions_.push_back(container.listen(messagingReverbClientProvider, [](const auto*, const auto&) {}));
  subscriptions_.push_back(container.listen(messagingUserChannelProvider, [](const auto*, const auto&) {}));
  subscriptions_.push_back(container.listen(messagingSyncProvider, [](const auto*, const auto&) {}));
  // The current token is reported at once as well, since onAppResumed needs it even when it never
  // changes while the shell lives.
  subscriptions_.push_back(container.listen(
      tokenProvider, [this](const auto*, const auto& next) { token_ = currentToken(next); }, true));
  // The stored user is often known before the shell comes up (the route
  // guard read it at start): its current value counts as the first change.
  subscriptions_.push_back(container.listen(
      userStreamProvider,
      [this](const auto* previous, const auto& next) {
        // Only the very first report is skipped while it is still loading without a value, so a
        // user already set is not wiped at start. Any later state without a value, an error
        // included, sets no user.
        if (!previous && next.isLoading() && !next.hasValue()) return;
        const std::optional<UserModel> user = next.hasValue() ? next.value() : std::nullopt;
        scope_.container().notifier(userProvider).setUser(user);
        // Without a user the flag is cleared, so it does not carry over to the next sign-in.
        if (!user) scope_.container().notifier(optionalUpdateShownProvider).set(false);
      },
      true));
  subscriptions_.push_back(container.listen(versionInfoProvider, [this](const auto*, const auto&) {
    core::unawaited(checkOptionalUpdate(scope_), QStringLiteral("Optional update check failed: "));
  }));
  sendQueueWhenSettled(viewServiceProvider, &ViewService::watchPendingViewCount, &ViewService::flushViews, viewCount_,
                       QStringLiteral("Sending post views failed: "));
  sendQueueWhenSettled(videoWatchEventServiceProvider, &VideoWatchEventService::watchPendingVideoEventsCount,
                       &VideoWatchEventService::flushVideoWatchEvents, watchEventCount_,
                       QStringLiteral("Sending video watch events failed: "));
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Qt calls slots in the order they were connected, so the refresh starts before
    // appLifecycleProvider receives the new state.
    connect(app, &QGuiApplication::applicationStateChanged, this, &AppShellEffects::onAppResumed);
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      AppLifecycle lifecycle = AppLifecycle::resumed;
      if (state == Qt::ApplicationInactive) lifecycle = AppLifecycle::inactive;
      else if (state == Qt::ApplicationHidden) lifecycle = AppLifecycle::hidden;
      else if (state == Qt::ApplicationSuspended) lifecycle = AppLifecycle::paused;
      scope_.container().notifier(appLifecycleProvider).set(lifecycle);
    });
  }
}

// The provider and the count are captured by reference: pass a provider that outlives this object
// and a subscription that is one of its members.
template <class Service>
void AppShellEffects::sendQueueWhenSettled(const core::Provider<std::shared_ptr<Service>>& provider,
                                           core::Stream<int> (Service::*settledCount)() const,
                                           QCoro::Task<void> (Service::*send)(), core::Subscription& count,
                                           const QString& failure) {
  // The count stream of each new service instance replaces the previous one;
  // every settled count above 0 sends the queue through the service of that
  // moment.
  subscriptions_.push_back(scope_.container().listen(
      provider,
      [this, &provider, settledCount, send, &count, failure](const auto*, const std::shared_ptr<Service>& service) {
        count = ((*service).*settledCount)().listen([this, &provider, send, failure](const int& pending) {
          if (pending <= 0) return;
          std::shared_ptr<Service> current = scope_.container().read(provider);
          core::unawaited(((*current).*send)(), failure);
        });
      },
      true));
}

AppShellEffects::~AppShellEffects() {
  *alive_ = false;
  // The count listeners hold this object, so they are cancelled before its members are destroyed.
  viewCount_.cancel();
  watchEventCount_.cancel();
}

void AppShellEffects::windowSizeChanged(double width, double height) {
  const QSizeF size(width, height);
  // An empty size_ equals no size, so the first report always passes. Reports of 800x600, 800x600
  // and 801x600 lead to two writes.
  if (size_ == size) return;
  size_ = size;
  core::ProviderContainer* container = &scope_.container();
  // With this object as the timer's context, Qt drops the pending write if the shell is destroyed
  // first.
  QTimer::singleShot(0, this, [container, size] { container->notifier(deviceSizeProvider).set(size); });
}

void AppShellEffects::localeChanged(const QString& locale) {
  if (locale_ == locale) return;
  locale_ = locale;
  core::ProviderContainer* container = &scope_.container();
  QTimer::singleShot(0, this, [container, locale] {
    // The locale is written before the service starts, so a start that reads the provider finds
    // the new one. Each distinct locale calls start again.
    container->notifier(deviceLocaleProvider).set(locale);
    core::unawaited(container->read(cloudMessagingServiceProvider)->start(),
                    QStringLiteral("Cloud messaging failed to start: "));
  });
}

void AppShellEffects::onAppResumed(Qt::ApplicationState state) {
  if (!token_ || state != Qt::ApplicationActive) return;
  core::ProviderContainer& container = scope_.container();
  const auto features = container.read(dashboardFeaturesProvider);
  core::unawaited(features->refreshNotifications(), QStringLiteral("Notifications refresh failed: "));
  core::unawaited(refreshHome(container, scope_.router()), QStringLiteral("Home refresh failed: "));
  core::unawaited(features->refreshVideosAvailable(), QStringLiteral("Videos availability failed: "));
  core::unawaited(features->syncMessengerThreads(), QStringLiteral("Messenger sync failed: "));
  bool realtime = false;
  // A configuration that cannot be read counts as no realtime link; the refreshes above have been
  // started by then.
  try {
    realtime = appConfig().realtime().configured;
  } catch (...) {
    realtime = false;
  }
  if (realtime) core::unawaited(features->reconnectRealtime(), QStringLiteral("connect failed: "));
}

}  // namespace quorvel
