#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <typeinfo>

#include "core/router/any_route_args.h"
#include "core/router/route_value.h"

namespace quorvel::core {

// How a route shows its children.
enum class RouteKind {
  page,   // no children
  stack,  // a nested stack: the children are pushed onto it
  tabs,   // a tab router: every child is a tab, one shown at a time
};

// Whether a route takes an argument object.
enum class RouteArgsNeed {
  none,      // never
  required,  // always: without one the page is not built
  optional,  // every field has a default: without one the defaults are used
};

// One entry of a route table.
struct RouteDefinition {
  QString name;
  // The page type shown for the route.
  QString page;
  RouteKind kind = RouteKind::page;
  bool initial = false;
  QList<RouteDefinition> children;

  RouteArgsNeed argsNeed = RouteArgsNeed::none;
  const std::type_info* argsType = nullptr;
  QString argsTypeName;
  std::function<AnyRouteArgs()> defaultArgs;

  // Values the page is always built with (a page size, a size limit).
  QVariantMap pageProperties;

  // Tab routers: the tab route values built from the parent's value (by
  // default the children without arguments) and the tab shown first.
  std::function<QList<RouteValue>(const RouteValue& parent)> tabs;
  std::function<int(const RouteValue& parent)> initialTab;

  // Filled by the route collection: "/" and the kebab-case name at the top
  // level, the kebab-case name below it, "/" for the initial route.
  QString path;
};

// A definition that takes no arguments.
inline RouteDefinition pageRoute(QString name, QString page) {
  RouteDefinition definition;
  definition.name = std::move(name);
  definition.page = std::move(page);
  return definition;
}

// A definition whose argument object of class A is required.
template <class A>
RouteDefinition argsRoute(QString name, QString page) {
  RouteDefinition definition = pageRoute(std::move(name), std::move(page));
  definition.argsNeed = RouteArgsNeed::required;
  definition.argsType = &typeid(A);
  definition.argsTypeName = valueName<A>();
  return definition;
}

// A definition whose argument object of class A may be left out.
template <class A>
RouteDefinition optionalArgsRoute(QString name, QString page) {
  RouteDefinition definition = argsRoute<A>(std::move(name), std::move(page));
  definition.argsNeed = RouteArgsNeed::optional;
  definition.defaultArgs = [] { return AnyRouteArgs(A{}); };
  return definition;
}

}  // namespace quorvel::core
