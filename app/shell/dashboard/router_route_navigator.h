#pragma once

#include "core/providers/provider_base.h"
#include "core/router/stack_router.h"
#include "data/api/route_navigator.h"

#include <QPointer>

namespace quorvel {

// The API layer's navigation carried out on the application's router.
class RouterRouteNavigator final : public RouteNavigator {
 public:
  explicit RouterRouteNavigator(core::StackRouter& router) : router_(&router) {}
  void replaceAll(const QString& route) override;
  void push(const QString& route) override;

 private:
  QPointer<core::StackRouter> router_;
};

// Makes routeNavigatorProvider navigate on the router of routerProvider.
core::Override routerRouteNavigatorOverride();

}  // namespace quorvel
