#pragma once

#include <QList>
#include <QString>

#include "core/router/any_route_args.h"

namespace quorvel::core {

// What code navigates with: a route name, its argument object or none, and
// optionally the children to show inside it.
struct RouteValue {
  QString name;
  AnyRouteArgs args;
  QList<RouteValue> children;

  friend bool operator==(const RouteValue& a, const RouteValue& b) {
    return a.name == b.name && a.args == b.args && a.children == b.children;
  }
  QString toString() const;
};

}  // namespace quorvel::core
