/*
 * Turns navigation requests given as route names into either a recorded stack or calls on the
 * application's router. Both variants return at once: the recorder has changed its lists by then,
 * while the router's task still runs in the background.
 */
#include "data/api/route_navigator.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "env/navigation/router_provider.h"

namespace quorvel {

const core::Provider<std::shared_ptr<RouteNavigator>> routeNavigatorProvider(
    QStringLiteral("routeNavigatorProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<RouteNavigator> {
      // Takes the container rather than the ref, because the navigator looks the router up again
      // on each call.
      return std::make_shared<AppRouterNavigator>(ref.container());
    },
    {.keepAlive = true});

void RouteStackNavigator::replaceAll(const QString& route) {
  // Drops the stack but not the history: push A, then replaceAll B leaves the stack [B] and the
  // history [push:A, replaceAll:B].
  stack_ = QStringList{route};
  history_.append(QStringLiteral("replaceAll:") + route);
  core::debugPrint(QStringLiteral("Navigation: replace all with ") + route);
}

void RouteStackNavigator::push(const QString& route) {
  stack_.append(route);
  history_.append(QStringLiteral("push:") + route);
  core::debugPrint(QStringLiteral("Navigation: push ") + route);
}

void AppRouterNavigator::replaceAll(const QString& route) {
  const std::shared_ptr<core::StackRouter> router = container_.read(routerProvider);
  QList<core::RouteValue> routes;
  routes.append(core::RouteValue{.name = route});
  auto task = router->replaceAll(std::move(routes));
  core::unawaited(std::move(task), QStringLiteral("Navigation to ") + route + QStringLiteral(" failed: "));
}

void AppRouterNavigator::push(const QString& route) {
  const std::shared_ptr<core::StackRouter> router = container_.read(routerProvider);
  auto task = router->push(core::RouteValue{.name = route});
  core::unawaited(std::move(task), QStringLiteral("Navigation to ") + route + QStringLiteral(" failed: "));
}

}  // namespace quorvel
