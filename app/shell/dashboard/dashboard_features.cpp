/*
 * Forwards each dashboard operation to the service or provider that owns the data, looked up in
 * the container at the moment of the call. Nothing is cached here, so a service that was rebuilt
 * is picked up by the next call. Without a container the operations finish at once with a neutral
 * answer. The providers at the end share one such object and compute the icon's badge number.
 */
#include "shell/dashboard/dashboard_features.h"

#include "data/services/messenger_providers.h"

#include "data/database/notification_providers.h"
#include "data/services/app_badge.h"
#include "data/services/channel_admin_services.h"
#include "data/services/channel_service.h"
#include "data/services/messaging_live.h"
#include "data/services/messaging_notification_service.h"
#include "data/services/notification_permission_service.h"
#include "data/services/notification_service.h"
#include "features/video/video_playback.h"

namespace quorvel {

QCoro::Task<void> DashboardFeatures::refreshNotifications() {
  if (!container_) co_return;
  // The local shared pointer keeps the service alive across the await, even if its provider is
  // rebuilt meanwhile.
  std::shared_ptr<NotificationService> service = container_->read(notificationServiceProvider);
  co_await service->refreshNotifications();
}
QCoro::Task<void> DashboardFeatures::refreshJoinRequestCount() {
  if (!container_) co_return;
  // The qualifier is needed: inside the class the plain name finds the member, which takes no
  // argument.
  co_await quorvel::refreshJoinRequestCount(container_);
}
QCoro::Task<void> DashboardFeatures::refreshManagedChannels() {
  if (!container_) co_return;
  std::shared_ptr<ChannelService> service = container_->read(channelServiceProvider);
  co_await service->refreshManagedChannels();
}
QCoro::Task<void> DashboardFeatures::refreshMyChannels() {
  if (!container_) co_return;
  std::shared_ptr<ChannelService> service = container_->read(channelServiceProvider);
  co_await service->refreshMyChannels();
}
QCoro::Task<void> DashboardFeatures::refreshVideosAvailable() {
  if (!container_) co_return;
  co_await quorvel::refreshVideosAvailable(*container_);
}
QCoro::Task<void> DashboardFeatures::syncMessengerThreads() {
  if (!container_) co_return;
  // Reading a provider that does not exist yet builds it, and that build is the sync. An existing
  // one would only return its cached value, so it is invalidated to run again.
  if (!container_->exists(messengerThreadsSyncProvider)) {
    (void)container_->read(messengerThreadsSyncProvider);
    co_return;
  }
  container_->invalidate(messengerThreadsSyncProvider);
}
QCoro::Task<void> DashboardFeatures::reconnectRealtime() {
  if (!container_) co_return;
  std::shared_ptr<ReverbClient> client = container_->read(messagingReverbClientProvider);
  // The provider may hold no client; the task then completes without connecting.
  if (client) co_await client->reconnectReverb();
}
QCoro::Task<bool> DashboardFeatures::areNotificationsPermitted() {
  // Permitted here and not due below: without a container checkNotificationPermission asks for no
  // notice.
  if (!container_) co_return true;
  std::shared_ptr<MessagingNotificationService> service = container_->read(messagingNotificationServiceProvider);
  co_return co_await service->areNotificationsPermitted();
}
QCoro::Task<bool> DashboardFeatures::shouldShowNotificationNotice() {
  if (!container_) co_return false;
  std::shared_ptr<NotificationPermissionService> service = container_->read(notificationPermissionServiceProvider);
  co_return co_await service->shouldShowNotificationNotice();
}
QCoro::Task<void> DashboardFeatures::markNotificationNoticeShown() {
  if (!container_) co_return;
  std::shared_ptr<NotificationPermissionService> service = container_->read(notificationPermissionServiceProvider);
  co_await service->markNotificationNoticeShown();
}
void DashboardFeatures::pauseActiveVideos() {
  if (container_) container_->read(videoPlaybacksProvider)->pauseActiveVideos();
}

// The object keeps a plain pointer to the container that built it, so it must not be used after
// that container is gone.
const core::Provider<std::shared_ptr<DashboardFeatures>> dashboardFeaturesProvider(
    QStringLiteral("dashboardFeaturesProvider"),
    [](const core::Ref& ref) { return std::make_shared<DashboardFeatures>(&ref.container()); }, {.keepAlive = true});

const core::Provider<int> appBadgeProvider(QStringLiteral("appBadgeProvider"), [](const core::Ref& ref) {
  const std::optional<int> notifications = ref.watch(notificationCountProvider).valueOrNull();
  // The conversations count as 0 until the messaging database is open.
  const int messages = int(ref.watch(messagingUnreadCountProvider).valueOrNull().value_or(0));
  const int value = appBadgeValue(notifications, messages);
  // The update is a side effect of the computation, so it happens when a watched count changes and
  // something listens to this provider.
  scheduleAppBadgeUpdate(AppBadgePlatform::instance(), value);
  return value;
});
const core::StateProvider<std::optional<QString>> ownProfileNameProvider =
    core::stateProvider<std::optional<QString>>(QStringLiteral("ownProfileNameProvider"), std::nullopt);

}  // namespace quorvel
