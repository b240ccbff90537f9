#include "data/api/route_navigator.h"

#include "core/log/log.h"

namespace quorvel {

const core::Provider<std::shared_ptr<RouteNavigator>> routeNavigatorProvider(
    QStringLiteral("routeNavigatorProvider"),
    [](const core::Ref&) -> std::shared_ptr<RouteNavigator> { return std::make_shared<RouteStackNavigator>(); },
    {.keepAlive = true});

void RouteStackNavigator::replaceAll(const QString& route) {
  stack_ = QStringList{route};
  history_.append(QStringLiteral("replaceAll:") + route);
  core::debugPrint(QStringLiteral("Navigation: replace all with ") + route);
}

void RouteStackNavigator::push(const QString& route) {
  stack_.append(route);
  history_.append(QStringLiteral("push:") + route);
  core::debugPrint(QStringLiteral("Navigation: push ") + route);
}

}  // namespace quorvel
