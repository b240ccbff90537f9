/*
 * Holds the rules for refreshing the feeds, showing the top bar and asking for the notification
 * notice. The functions keep no state of their own: they read and write providers in the container
 * given, and widgets that watch those providers react. Feeds are refreshed by invalidating a key
 * provider or raising a counter, not by loading here.
 */
#include "shell/dashboard/dashboard_refresh.h"

#include "core/async/unawaited.h"
#include "env/app_state_providers.h"
#include "shell/dashboard/dashboard_features.h"
#include "shell/dashboard/nav_slots.h"

namespace quorvel {

bool isDashboardCurrent(const core::StackRouter& router) { return router.currentPath().startsWith(kDashboardPath); }

void setTopBarVisible(core::ProviderContainer& container, bool visible) {
  auto& notifier = container.notifier(topBarVisibleProvider);
  if (notifier.state() != visible) notifier.set(visible);
}

void showTopBar(core::ProviderContainer& container) { setTopBarVisible(container, true); }

QCoro::Task<void> refreshHome(core::ProviderContainer& container, const core::StackRouter& router) {
  const auto features = container.read(dashboardFeaturesProvider);
  core::unawaited(features->refreshNotifications(), QStringLiteral("Notifications refresh failed: "));
  // This is the overload that takes only the container, not a recursive call.
  if (isDashboardCurrent(router)) refreshHome(container);
  co_await checkNotificationPermission(container);
}

void refreshDashboardIfVisible(core::ProviderContainer& container, const core::StackRouter& router) {
  if (isDashboardCurrent(router)) container.invalidate(globalRefreshProvider);
}

QCoro::Task<void> checkNotificationPermission(core::ProviderContainer& container) {
  const auto features = container.read(dashboardFeaturesProvider);
  // Kept alive while the check runs, so that its state is still there at the end.
  auto keep = container.listen(notificationPermissionProvider, [](const bool*, const bool&) {});
  const bool missing = !(co_await features->areNotificationsPermitted());
  const bool due = co_await features->shouldShowNotificationNotice();
  // The state is read after both awaits, so the decision uses its value at the end of the check.
  auto& notifier = container.notifier(notificationPermissionProvider);
  if (due && missing && !notifier.state()) {
    notifier.set(true);
    co_await features->markNotificationNoticeShown();
    co_return;
  }
  // Going back to false makes the next true a change that listeners see.
  notifier.set(false);
}

void incrementDiscoverReset(core::ProviderContainer& container) {
  auto& notifier = container.notifier(discoverResetProvider);
  // Raising the number gives a new value each time, so repeated resets are all noticed.
  notifier.set(notifier.state() + 1);
}

void resetActionFab(core::ProviderContainer& container) { container.invalidate(actionFabResetProvider); }

std::optional<bool> topBarDecision(int activeTab, const ScrollNotice& notice) {
  if (activeTab == kVideosTab || !notice.vertical) return std::nullopt;
  switch (notice.kind) {
    case ScrollNoticeKind::userScroll:
      // A user scroll in reverse at offset 40 hides the bar; the same at offset 0 decides nothing,
      // so the bar is not hidden at the very top.
      if (notice.direction == ScrollDirection::reverse && notice.offset > 0) return false;
      if (notice.direction == ScrollDirection::forward) return true;
      return std::nullopt;
    case ScrollNoticeKind::update:
      // Reaching the top shows the bar even without a user scroll, for example at offset -12
      // during overscroll.
      if (notice.offset <= 0) return true;
      return std::nullopt;
    case ScrollNoticeKind::other:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quorvel
