/*
 * Prepares the local notification plugin, answers questions about notification permission and
 * turns a tap on a notification into navigation. The permission calls and show() first await
 * ensureInitialized(), which runs the plugin's setup through the shared InitializeOnce, and only
 * then look up the mobile implementation. onTap() needs none of that: it takes the router from the
 * provider container and replaces the whole route stack.
 */
#include "data/services/messaging_notification_service.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/router_provider.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(MessagingBanner)

const core::Provider<std::shared_ptr<MessagingNotificationService>> messagingNotificationServiceProvider(
    QStringLiteral("messagingNotificationServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<MessagingNotificationService>(ref.container()); },
    {.keepAlive = true});

MessagingNotificationService::MessagingNotificationService(core::ProviderContainer& container,
                                                           std::shared_ptr<LocalNotificationPlugin> plugin)
    : container_(container), plugin_(std::move(plugin)) {}

QCoro::Task<void> MessagingNotificationService::ensureInitialized() {
  std::shared_ptr<LocalNotificationPlugin> plugin = plugin_;
  // Only the mobile platforms have anything to set up; without their
  // implementation there is nothing to initialise.
  initialization_->run([&plugin] {
    if (plugin->mobileImplementation()) plugin->initialize();
  });
  co_return;
}

QCoro::Task<bool> MessagingNotificationService::areNotificationsPermitted() {
  // The copy lives in the coroutine frame, so after the suspension below the plugin is reached
  // without going through the service.
  std::shared_ptr<LocalNotificationPlugin> plugin = plugin_;
  co_await ensureInitialized();
  LocalNotificationPlugin::MobileImplementation* mobile = plugin->mobileImplementation();
  co_return mobile ? mobile->areNotificationsEnabled() : true;
}

QCoro::Task<bool> MessagingNotificationService::requestNotificationPermission() {
  std::shared_ptr<LocalNotificationPlugin> plugin = plugin_;
  co_await ensureInitialized();
  LocalNotificationPlugin::MobileImplementation* mobile = plugin->mobileImplementation();
  co_return mobile ? mobile->requestNotificationsPermission() : false;
}

QCoro::Task<void> MessagingNotificationService::show(MessagingBanner) {
  std::shared_ptr<LocalNotificationPlugin> plugin = plugin_;
  co_await ensureInitialized();
  // No platform shows notifications in this build.
  plugin->mobileImplementation();
}

void MessagingNotificationService::onTap(const std::optional<QString>& payload) {
  try {
    // The stack is built from the bottom up: the payload "t1" gives dashboard, inbox and thread
    // t1, so going back from the thread leads to the inbox. A missing or empty payload ends at the
    // inbox.
    QList<core::RouteValue> stack{DashboardRoute(), MessagingInboxRoute()};
    if (payload && !payload->isEmpty()) stack.append(MessagingThreadRoute({.threadId = *payload}));
    std::shared_ptr<core::StackRouter> router = container_.read(routerProvider);
    core::unawaited(router->replaceAll(std::move(stack)), QStringLiteral("MessagingNotificationService.onTap: "));
  } catch (...) {
    core::debugPrint(QStringLiteral("MessagingNotificationService.onTap: ") + core::errorText(std::current_exception()));
  }
}

}  // namespace quorvel
