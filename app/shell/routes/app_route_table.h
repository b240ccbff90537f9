#pragma once

#include "core/router/route_definition.h"
#include "env/navigation/route_model_types.h"

#include <QList>
#include <QString>

#include <functional>

namespace quorvel {

// The application's route table: 69 top-level routes with their nested
// stacks and tab routers, in table order. Paths are the defaults of the
// route collection; `LandingRoute` is the initial route at "/".
QList<core::RouteDefinition> appRouteTable();

}  // namespace quorvel
