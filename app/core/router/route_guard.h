#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/router/route_value.h"

namespace quorvel::core {

class StackRouter;

// A guard's answer for one route about to be added to a stack.
struct GuardDecision {
  enum class Kind {
    proceed,   // add the route
    redirect,  // navigate to `redirectTo` in place of the guarded route
    noAnswer,  // leave the navigation unanswered: nothing is added
  };
  Kind kind = Kind::proceed;
  std::optional<RouteValue> redirectTo;

  static GuardDecision next() { return {}; }
  static GuardDecision redirect(RouteValue target) { return {Kind::redirect, std::move(target)}; }
  static GuardDecision none() { return {Kind::noAnswer, std::nullopt}; }
};

// Runs for each route a router is about to add to a stack, at every level.
class RouteGuard {
 public:
  virtual ~RouteGuard() = default;
  virtual QCoro::Task<GuardDecision> onNavigation(const RouteValue& route, StackRouter& router) = 0;
};

}  // namespace quorvel::core
