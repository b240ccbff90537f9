#pragma once

#include "core/providers/provider_container.h"
#include "core/router/stack_router.h"

#include <QCoroTask>

#include <optional>

namespace quorvel {

// The path prefix of the dashboard: the dashboard is the top route while the
// router's current path begins with it.
inline const QString kDashboardPath = QStringLiteral("/dashboard-route");
bool isDashboardCurrent(const core::StackRouter& router);

// Top bar visibility: changes the state only when it differs.
void setTopBarVisible(core::ProviderContainer& container, bool visible);
void showTopBar(core::ProviderContainer& container);

// Refreshes the home feed: starts the notification refresh, gives the home
// feed a new refresh key while the dashboard is the current route, then
// checks whether the notification notice is due. Completes when that check
// has finished.
QCoro::Task<void> refreshHome(core::ProviderContainer& container, const core::StackRouter& router);

// Gives the Global stories page a new refresh key while the dashboard is the
// current route.
void refreshDashboardIfVisible(core::ProviderContainer& container, const core::StackRouter& router);

// Decides whether the notification notice should be shown: only when it is due
// and notifications are not permitted, and not while it is already asked for.
QCoro::Task<void> checkNotificationPermission(core::ProviderContainer& container);

void incrementDiscoverReset(core::ProviderContainer& container);
void resetActionFab(core::ProviderContainer& container);

// What a scroll notification from inside a tab says about the top bar.
enum class ScrollNoticeKind { userScroll, update, other };
enum class ScrollDirection { idle, forward, reverse };
struct ScrollNotice {
  ScrollNoticeKind kind = ScrollNoticeKind::other;
  bool vertical = true;
  ScrollDirection direction = ScrollDirection::idle;
  double offset = 0;
};
// True shows the bar, false hides it, none leaves it. The videos tab has no bar.
std::optional<bool> topBarDecision(int activeTab, const ScrollNotice& notice);

}  // namespace quorvel
