/*
 * Turns the two answers of the permission prompt into service calls. Both answers log an analytics
 * event through the provider container of the router held here, and allowing then starts the
 * permission request. Nothing waits for either call, so no result comes back to QML. Without a
 * router, or once it is destroyed, both answers do nothing.
 */
#include "features/notifications/notification_prompt_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "data/services/messaging_notification_service.h"

namespace quorvel {

void NotificationPromptState::setRouter(QObject* router) {
  auto* stack = qobject_cast<core::StackRouter*>(router);
  // Setting the same router again emits nothing. An object that is no StackRouter casts to null
  // and so clears the router.
  if (router_ == stack) return;
  router_ = stack;
  Q_EMIT routerChanged();
}

void NotificationPromptState::logEvent(const QString& event, const QString& description) const {
  core::ProviderContainer* container = router_ ? router_->providerContainer() : nullptr;
  if (!container) return;
  std::shared_ptr<AnalyticsService> analytics = container->read(analyticsServiceProvider);
  core::unawaited(analytics->logEvent(event, description), QStringLiteral("Analytics ") + event + QStringLiteral(" failed: "));
}

void NotificationPromptState::allow() {
  logEvent(QStringLiteral("NOTIFICATIONS_ALLOW"), QStringLiteral("allowed push notifications"));
  core::ProviderContainer* container = router_ ? router_->providerContainer() : nullptr;
  if (!container) return;
  std::shared_ptr<MessagingNotificationService> service = container->read(messagingNotificationServiceProvider);
  core::unawaited(service->requestNotificationPermission(), QStringLiteral("Notification permission request failed: "));
}

void NotificationPromptState::skip() {
  logEvent(QStringLiteral("NOTIFICATIONS_DISALLOW"), QStringLiteral("disallowed push notifications"));
}

}  // namespace quorvel
