/*
 * Decides for each navigation whether it proceeds, is redirected or is dropped. The sign-in state
 * comes first, then the redirects, then the permission check, and the orientation policy is
 * applied only to a navigation that passes them all.
 */
#include "shell/routes/auth_route_guard.h"

#include "core/log/log.h"
#include "data/api/user_notifier.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/auth_guard_source.h"
#include "shell/routes/orientation_policy.h"

#include <QHash>
#include <QSet>

namespace quorvel {

// Exempt from the missing-name redirect. Register4WelcomeRoute has to stay in the set, as it is
// the target of that redirect.
bool AuthRouteGuard::isRegistrationOrStatusRoute(const QString& name) {
  static const QSet<QString> routes{
      QStringLiteral("RegisterRoute"),      QStringLiteral("Register1ChannelCodeRoute"),
      QStringLiteral("Register2PhoneRoute"), QStringLiteral("Register3CodeRoute"),
      QStringLiteral("Register4WelcomeRoute"), QStringLiteral("RegisterStep1Route"),
      QStringLiteral("RegisterStep2Route"),  QStringLiteral("RegisterStep3Route"),
      QStringLiteral("RegisterStep4Route"),  QStringLiteral("UpdateRoute"),
      QStringLiteral("MaintenanceRoute")};
  return routes.contains(name);
}

bool AuthRouteGuard::isSignedOutEntryRoute(const QString& name) {
  static const QSet<QString> routes{QStringLiteral("LandingRoute"), QStringLiteral("SignIn1PhoneRoute"),
                                    QStringLiteral("SignIn2CodeRoute")};
  return routes.contains(name);
}

// No value means the route needs no special permission.
std::optional<Permission> AuthRouteGuard::requiredPermission(const QString& name) {
  static const QHash<QString, Permission> routes{
      {QStringLiteral("ModerationReportsRoute"), Permission::view_moderation_reports},
      {QStringLiteral("ModerationReportDetailRoute"), Permission::view_moderation_reports},
      {QStringLiteral("UserInfoRoute"), Permission::view_user_info},
      {QStringLiteral("UserInfoActivityHistoryRoute"), Permission::view_user_info},
      {QStringLiteral("UserInfoInvitesRoute"), Permission::view_invites},
      {QStringLiteral("UserInfoRecoveryCodeRoute"), Permission::generate_recovery_code}};
  const auto found = routes.constFind(name);
  if (found == routes.constEnd()) return std::nullopt;
  return *found;
}

QCoro::Task<core::GuardDecision> AuthRouteGuard::onNavigation(const core::RouteValue& route, core::StackRouter&) {
  // Copied before the first co_await, so nothing after a suspension depends on the `route`
  // reference.
  const QString target = route.name;
  const auto source = container_.read(authGuardSourceProvider);

  const bool hasToken = co_await source->hasToken();
  std::optional<QString> firstName;
  try {
    firstName = co_await source->cachedUserFirstName();
  } catch (...) {
    // An unreadable cache is a cache without the user: the server is asked.
    core::debugPrint(QStringLiteral("Route guard: reading the cached user failed: ") +
                     core::errorText(std::current_exception()));
  }

  if (hasToken && !firstName) {
    // C++ does not allow co_await inside a catch handler, so the failure is noted in this flag and
    // the sign-out happens after it.
    bool loaded = false;
    try {
      firstName = co_await source->fetchCurrentUserFirstName();
      loaded = true;
    } catch (...) {
      core::debugPrint(QStringLiteral("Route guard: loading the user failed: ") +
                       core::errorText(std::current_exception()));
    }
    if (!loaded) {
      // Sign-out replaces the stack with the landing page, which comes through here again without a token.
      co_await source->signOut();
      co_return core::GuardDecision::none();
    }
  }

  // An absent name and an empty one count alike. A cached empty name is not fetched again, because
  // the step above asks the server only when there is no value. This check precedes the next, so a
  // nameless user opening LandingRoute goes to the welcome step, not to AllRoute.
  if (hasToken && !isRegistrationOrStatusRoute(target) && (!firstName || firstName->isEmpty())) {
    co_return core::GuardDecision::redirect(Register4WelcomeRoute());
  }
  if (hasToken && isSignedOutEntryRoute(target)) {
    co_return core::GuardDecision::redirect(AllRoute());
  }
  // Read after the user may have been loaded above. No user counts as no permission, and the
  // navigation is dropped without a redirect.
  if (const std::optional<Permission> needed = requiredPermission(target)) {
    const std::optional<UserModel> user = container_.read(userProvider);
    if (!user || !user->hasPermission(*needed)) {
      core::debugPrint(QStringLiteral("Route guard: ") + target + QStringLiteral(" needs ") + core::enumValueName(*needed));
      co_return core::GuardDecision::none();
    }
  }
  applyOrientationPolicy(container_, target);
  co_return core::GuardDecision::next();
}

}  // namespace quorvel
