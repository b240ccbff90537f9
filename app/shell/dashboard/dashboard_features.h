#pragma once

#include "core/providers/providers.h"
#include "features/video/reels_feed.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

// What the dashboard and the application shell start in the features that
// own the data (notifications, channels, join requests, videos, messaging).
// Until a feature provides its own service, its operation completes at once
// without doing anything; the feature replaces the operation when it lands.
// The channel lists are the channel service's, read from the container given
// (without one they too do nothing).
class DashboardFeatures {
 public:
  explicit DashboardFeatures(core::ProviderContainer* container = nullptr) : container_(container) {}
  virtual ~DashboardFeatures() = default;
  // Reloads the notification list.
  virtual QCoro::Task<void> refreshNotifications();
  // Reloads the number of pending join requests into joinRequestCountProvider.
  virtual QCoro::Task<void> refreshJoinRequestCount();
  // Reloads the channels the member administers, and those they belong to.
  virtual QCoro::Task<void> refreshManagedChannels();
  virtual QCoro::Task<void> refreshMyChannels();
  // Loads the first videos page when needed and updates videosAvailableProvider.
  virtual QCoro::Task<void> refreshVideosAvailable();
  // Runs the older messenger's thread sync again.
  virtual QCoro::Task<void> syncMessengerThreads();
  // Reconnects the realtime link when it is meant to be connected.
  virtual QCoro::Task<void> reconnectRealtime();
  // Whether the platform lets the application notify; always on the desktop.
  virtual QCoro::Task<bool> areNotificationsPermitted();
  // Whether the notification notice is due (never shown, or 24 hours ago or
  // more), and storing that it was shown now.
  virtual QCoro::Task<bool> shouldShowNotificationNotice();
  virtual QCoro::Task<void> markNotificationNoticeShown();
  // Pauses the videos that are playing on screen.
  virtual void pauseActiveVideos();

 private:
  core::ProviderContainer* container_;
};

extern const core::Provider<std::shared_ptr<DashboardFeatures>> dashboardFeaturesProvider;

// Values the dashboard shows of other features, kept here until each feature
// provides its own provider.
// The number on the program's icon: the unread conversation messages plus one
// when there are unread notifications; computing it updates the platform's
// badge. The application shell watches it for its whole life.
extern const core::Provider<int> appBadgeProvider;
// The signed-in member's full name from the own profile; none while unknown.
extern const core::StateProvider<std::optional<QString>> ownProfileNameProvider;

}  // namespace quorvel
