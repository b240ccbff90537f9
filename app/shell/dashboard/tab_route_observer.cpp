/*
 * Turns router notifications into diagnostic lines and delayed work on the provider container. The
 * notification methods read what they need from the route node at once and queue effects that
 * carry copies, so nothing queued depends on the node still existing. Pops and removals only write
 * a line. For tab changes, the record in visited_ separates a first showing from a return, and
 * only a return pauses videos and may send a home tab event.
 */
#include "shell/dashboard/tab_route_observer.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "core/router/route_node.h"
#include "data/services/analytics_service.h"
#include "env/app_state_providers.h"
#include "shell/dashboard/dashboard_features.h"

#include <QTimer>

namespace quorvel {

namespace {

QString shownName(const QString& name) { return name.isEmpty() ? QStringLiteral("null") : name; }

void logEvent(core::ProviderContainer& container, const QString& event, const QString& description) {
  try {
    auto task = container.read(analyticsServiceProvider)->logEvent(event, description);
    core::unawaited(std::move(task), QStringLiteral("Analytics ") + event + QStringLiteral(" failed: "));
  } catch (...) {
    core::debugPrint(QStringLiteral("Analytics ") + event + QStringLiteral(" failed: ") +
                     core::errorText(std::current_exception()));
  }
}

void pauseActiveVideos(core::ProviderContainer& container) {
  try {
    container.read(dashboardFeaturesProvider)->pauseActiveVideos();
  } catch (...) {
    // A video that cannot be paused is left alone.
  }
}

}  // namespace

TabRouteObserver::TabRouteObserver(core::ProviderContainer& container) : container_(&container) {}

// Looks the route up in a table built once, at the first call. For example, PrayerRoute gives
// HOME_PRAYER_TAB with its description, while InboxRoute is not in the table and gives none.
std::optional<std::pair<QString, QString>> TabRouteObserver::homeTabEvent(const QString& routeName) {
  static const QHash<QString, std::pair<QString, QString>> events{
      {QStringLiteral("AllRoute"), {QStringLiteral("HOME_ALL_TAB"), QStringLiteral("pressed the \"All\" tab")}},
      {QStringLiteral("PrayerRoute"), {QStringLiteral("HOME_PRAYER_TAB"), QStringLiteral("pressed the \"Prayer\" tab")}},
      {QStringLiteral("PraiseRoute"), {QStringLiteral("HOME_PRAISE_TAB"), QStringLiteral("pressed the \"Praise\" tab")}},
      {QStringLiteral("BaptismRoute"),
       {QStringLiteral("HOME_BAPTISMS_TAB"), QStringLiteral("pressed the \"Baptisms\" tab")}},
      {QStringLiteral("SalvationRoute"),
       {QStringLiteral("HOME_SALVATION_TAB"), QStringLiteral("pressed the \"Salvation\" tab")}},
      {QStringLiteral("ObedienceRoute"),
       {QStringLiteral("HOME_OBEDIENCE_TAB"), QStringLiteral("pressed the \"Obedience\" tab")}},
      {QStringLiteral("OtherRoute"), {QStringLiteral("HOME_OTHER_TAB"), QStringLiteral("pressed the \"Other\" tab")}},
  };
  const auto found = events.constFind(routeName);
  if (found == events.constEnd()) return std::nullopt;
  return *found;
}

// A zero timer runs the effect once control is back in the event loop, outside the router's
// notification. The container is the timer's context object, so destroying it drops a pending
// effect; the guarded pointer is also checked before the effect uses it.
void TabRouteObserver::schedule(std::function<void(core::ProviderContainer&)> effect) {
  if (!container_) return;
  QPointer<core::ProviderContainer> container = container_;
  QTimer::singleShot(0, container.data(), [container, effect = std::move(effect)] {
    if (container) effect(*container);
  });
}

void TabRouteObserver::setCurrentTabRoute(const QString& name) {
  schedule([name](core::ProviderContainer& container) {
    container.notifier(primaryScrollControllerProvider).set(name);
  });
}

// Keeps one set of names per tab router, told apart by the tab node's parent. With AllRoute,
// PrayerRoute and AllRoute shown in turn under one parent, the calls return true, true and false;
// under another parent AllRoute counts as new again.
bool TabRouteObserver::markVisited(const core::RouteNode& tab) {
  const QObject* tabs = tab.parent();
  // Entries whose tab router has been destroyed are dropped first, so the list does not keep
  // growing as tab routers come and go.
  std::erase_if(visited_, [](const Visited& entry) { return entry.tabs.isNull(); });
  for (Visited& entry : visited_) {
    if (entry.tabs == tabs) {
      if (entry.names.contains(tab.name())) return false;
      entry.names.insert(tab.name());
      return true;
    }
  }
  visited_.push_back({tabs, {tab.name()}});
  return true;
}

void TabRouteObserver::didPush(const core::RouteNode& route, const core::RouteNode*) {
  const QString name = route.name();
  core::debugPrint(QStringLiteral("New route pushed: ") + shownName(name));
  schedule(pauseActiveVideos);
  if (name == QStringLiteral("InboxRoute")) {
    schedule([](core::ProviderContainer& container) {
      logEvent(container, QStringLiteral("MESSENGER_INBOX"), QStringLiteral("viewed the inbox"));
    });
  }
  setCurrentTabRoute(name);
}

void TabRouteObserver::didPop(const core::RouteNode& route, const core::RouteNode*) {
  core::debugPrint(QStringLiteral("Route popped: ") + shownName(route.name()));
}

void TabRouteObserver::didRemove(const core::RouteNode& route) {
  core::debugPrint(QStringLiteral("Route removed: ") + shownName(route.name()));
}

void TabRouteObserver::didReplace(const core::RouteNode& route, const core::RouteNode&) {
  core::debugPrint(QStringLiteral("Route replaced: ") + shownName(route.name()));
  setCurrentTabRoute(route.name());
}

void TabRouteObserver::didChangeTab(const core::RouteNode& tab, const core::RouteNode*) {
  const QString name = tab.name();
  if (markVisited(tab)) {
    core::debugPrint(QStringLiteral("Tab route visited: ") + shownName(name));
    setCurrentTabRoute(name);
    return;
  }
  core::debugPrint(QStringLiteral("Tab route re-visited: ") + tab.path());
  schedule(pauseActiveVideos);
  // Only routes in the table send an event; returning to another tab just pauses videos and
  // records the name. The pair is copied into the lambda because the local one is gone by the time
  // it runs.
  if (auto event = homeTabEvent(name)) {
    schedule([event = *event](core::ProviderContainer& container) { logEvent(container, event.first, event.second); });
  }
  setCurrentTabRoute(name);
}

}  // namespace quorvel
