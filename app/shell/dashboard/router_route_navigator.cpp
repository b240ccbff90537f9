/*
 * Carries out the API layer's navigation requests on the application's router. Each request starts
 * a router task and returns at once; the task's failure is left to unawaited with a text naming
 * the route. After the router is destroyed, requests do nothing.
 */
#include "shell/dashboard/router_route_navigator.h"

#include "core/async/unawaited.h"
#include "env/navigation/router_provider.h"

namespace quorvel {

void RouterRouteNavigator::replaceAll(const QString& route) {
  if (!router_) return;
  auto task = router_->replaceAll({core::RouteValue{.name = route}});
  core::unawaited(std::move(task), QStringLiteral("Navigation to ") + route + QStringLiteral(" failed: "));
}

void RouterRouteNavigator::push(const QString& route) {
  if (!router_) return;
  auto task = router_->push(core::RouteValue{.name = route});
  core::unawaited(std::move(task), QStringLiteral("Navigation to ") + route + QStringLiteral(" failed: "));
}

core::Override routerRouteNavigatorOverride() {
  return routeNavigatorProvider.overrideWith([](const core::Ref& ref) -> std::shared_ptr<RouteNavigator> {
    return std::make_shared<RouterRouteNavigator>(*ref.read(routerProvider));
  });
}

}  // namespace quorvel
