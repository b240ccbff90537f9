#pragma once

#include "core/providers/provider_container.h"
#include "core/router/route_guard.h"
#include "data/models/permission.h"

#include <QString>

#include <optional>

namespace quorvel {

// The router's one global guard. For a route about to show it loads the user
// when only the token is known (signing out when that fails), sends a member
// with an unfinished registration to the welcome step, keeps signed-in members
// away from the landing and sign-in routes, keeps the moderation and user
// information routes to members with the permission they need, and applies
// the orientation policy.
class AuthRouteGuard final : public core::RouteGuard {
 public:
  explicit AuthRouteGuard(core::ProviderContainer& container) : container_(container) {}

  QCoro::Task<core::GuardDecision> onNavigation(const core::RouteValue& route, core::StackRouter& router) override;

  // Routes a member with an unfinished registration may still open.
  static bool isRegistrationOrStatusRoute(const QString& name);
  // Routes a member with a stored token never sees.
  static bool isSignedOutEntryRoute(const QString& name);
  // The permission a route needs, if any.
  static std::optional<Permission> requiredPermission(const QString& name);

 private:
  core::ProviderContainer& container_;
};

}  // namespace quorvel
