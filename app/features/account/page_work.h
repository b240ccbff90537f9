#pragma once

#include "core/router/route_value.h"
#include "core/router/stack_router.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

namespace quorvel {

// Work the account-based pages start without waiting for it: whatever fails
// reaches the application's error guard. Work that was cancelled (its client
// closed at shut-down, a request called off) did not fail and reaches nobody.

// Runs the work.
void runGuarded(QCoro::Task<void> task);
// Pushes the route, if the router is still there.
void pushGuarded(QPointer<core::StackRouter> router, core::RouteValue route);
// Pops until the top route is named `name` (or nothing more can be popped).
void popUntilNamed(core::StackRouter* router, const QString& name);

}  // namespace quorvel
