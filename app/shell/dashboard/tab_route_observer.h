#pragma once

#include "core/providers/provider_container.h"
#include "core/router/navigator_observer.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace quorvel {

// Watches every stack and tab router of the application's router: writes one
// diagnostic line per navigation, records the route brought to the front in
// primaryScrollControllerProvider, pauses playing videos when a page or a
// revisited tab covers them, and sends the analytics of a return to a home
// feed tab and of opening the older messenger's inbox. Every effect runs after
// the notification, in its own turn of the event loop.
class TabRouteObserver final : public core::NavigatorObserver {
 public:
  explicit TabRouteObserver(core::ProviderContainer& container);

  void didPush(const core::RouteNode& route, const core::RouteNode* previous) override;
  void didPop(const core::RouteNode& route, const core::RouteNode* previous) override;
  void didRemove(const core::RouteNode& route) override;
  void didReplace(const core::RouteNode& route, const core::RouteNode& old) override;
  void didChangeTab(const core::RouteNode& tab, const core::RouteNode* previousTab) override;

  // The home feed tabs' events: name and description, none for other routes.
  static std::optional<std::pair<QString, QString>> homeTabEvent(const QString& routeName);

 private:
  void schedule(std::function<void(core::ProviderContainer&)> effect);
  void setCurrentTabRoute(const QString& name);
  // Remembers that a tab router showed a tab; false when it had shown it before.
  bool markVisited(const core::RouteNode& tab);

  QPointer<core::ProviderContainer> container_;
  struct Visited {
    QPointer<const QObject> tabs;
    QSet<QString> names;
  };
  std::vector<Visited> visited_;
};

}  // namespace quorvel
