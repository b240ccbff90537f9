#pragma once

#include <QList>
#include <QString>

#include "core/router/route_definition.h"

namespace quorvel::core {

// "/dashboard-route" style paths: each shortest run of characters followed by
// an upper-case letter gets a hyphen before that letter, all in lower case,
// so a digit stays with the word before it ("SignIn1PhoneRoute" gives
// "sign-in1-phone-route").
QString kebabCase(const QString& name);

// The route tree of a router, with the default paths filled in.
class RouteCollection {
 public:
  explicit RouteCollection(QList<RouteDefinition> routes);

  const QList<RouteDefinition>& routes() const { return routes_; }

  // The definitions from the top level down to the route named `name`; the
  // shallowest place wins when a name stands at several places. Empty when
  // the table has no such route.
  QList<const RouteDefinition*> chainTo(const QString& name) const;
  // The first definition of that name (shallowest first), or nullptr.
  const RouteDefinition* find(const QString& name) const;
  // The initial route at the top level, or nullptr.
  const RouteDefinition* initialRoute() const;

  // Every definition, depth first.
  QList<const RouteDefinition*> all() const;

 private:
  QList<RouteDefinition> routes_;
};

}  // namespace quorvel::core
