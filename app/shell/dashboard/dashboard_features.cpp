#include "shell/dashboard/dashboard_features.h"

#include "data/services/channel_service.h"
#include "features/video/video_playback.h"

namespace quorvel {

QCoro::Task<void> DashboardFeatures::refreshNotifications() { co_return; }
QCoro::Task<void> DashboardFeatures::refreshJoinRequestCount() { co_return; }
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
QCoro::Task<void> DashboardFeatures::syncMessengerThreads() { co_return; }
QCoro::Task<void> DashboardFeatures::reconnectRealtime() { co_return; }
QCoro::Task<bool> DashboardFeatures::areNotificationsPermitted() { co_return true; }
QCoro::Task<bool> DashboardFeatures::shouldShowNotificationNotice() { co_return false; }
QCoro::Task<void> DashboardFeatures::markNotificationNoticeShown() { co_return; }
void DashboardFeatures::pauseActiveVideos() {
  if (container_) container_->read(videoPlaybacksProvider)->pauseActiveVideos();
}

const core::Provider<std::shared_ptr<DashboardFeatures>> dashboardFeaturesProvider(
    QStringLiteral("dashboardFeaturesProvider"),
    [](const core::Ref& ref) { return std::make_shared<DashboardFeatures>(&ref.container()); }, {.keepAlive = true});

const core::StateProvider<int> messengerUnreadTotalProvider =
    core::stateProvider(QStringLiteral("messengerUnreadTotalProvider"), 0);
const core::StateProvider<int> messagingUnreadTotalProvider =
    core::stateProvider(QStringLiteral("messagingUnreadTotalProvider"), 0);
const core::StateProvider<std::optional<int>> reportCountProvider =
    core::stateProvider<std::optional<int>>(QStringLiteral("reportCountProvider"), std::nullopt);
const core::StateProvider<std::optional<QString>> ownProfileNameProvider =
    core::stateProvider<std::optional<QString>>(QStringLiteral("ownProfileNameProvider"), std::nullopt);

}  // namespace quorvel
