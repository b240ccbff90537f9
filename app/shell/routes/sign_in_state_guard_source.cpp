/*
 * Answers the route guard's questions about the signed-in member from the token provider, the
 * cached user stream and the auth service. A failed token read is turned into an answer here,
 * while failures of the user lookups and of sign-out pass to the awaiting caller.
 */
#include "shell/routes/sign_in_state_guard_source.h"

#include "core/log/log.h"
#include "data/api/user_notifier.h"
#include "data/api/token_notifier.h"
#include "data/services/auth_service.h"
#include "shell/routes/app_routes.h"
#include "shell/routes/router_provider.h"

#include <QPointer>

namespace quorvel {

// A failed read leaves the optional empty and so answers false; a stored empty text still counts
// as a token.
QCoro::Task<bool> SignInStateGuardSource::hasToken() {
  std::optional<QString> token;
  try {
    auto read = container_.future(tokenProvider);
    token = co_await std::move(read);
  } catch (...) {
    // A store that cannot be read holds no token the guard could act on.
    core::debugPrint(QStringLiteral("Route guard: reading the token failed: ") +
                     core::errorText(std::current_exception()));
  }
  co_return token.has_value();
}

// No value means that no user is cached, which differs from a cached user whose first name is
// empty.
QCoro::Task<std::optional<QString>> SignInStateGuardSource::cachedUserFirstName() {
  auto first = container_.future(userStreamProvider);
  const std::optional<UserModel> user = co_await std::move(first);
  if (!user) co_return std::nullopt;
  co_return user->firstName();
}

QCoro::Task<QString> SignInStateGuardSource::fetchCurrentUserFirstName() {
  // The local shared pointer keeps the service alive while the coroutine is suspended.
  const std::shared_ptr<AuthService> auth = container_.read(authServiceProvider);
  auto fetch = auth->fetchCurrentUser();
  const UserModel user = co_await std::move(fetch);
  co_return user.firstName();
}

QCoro::Task<void> SignInStateGuardSource::signOut() {
  const std::shared_ptr<AuthService> auth = container_.read(authServiceProvider);
  const std::shared_ptr<AppRouter> router = container_.read(routerProvider);
  const QPointer<AppRouter> guardedRouter = router.get();
  auto steps = auth->signOut();
  co_await std::move(steps);
  if (!guardedRouter) co_return;
  // A stack that already holds the landing page alone is left as it is, so the page is not
  // replaced by a second copy of itself.
  if (router->stack().size() == 1 && router->currentRouteName() == QStringLiteral("LandingRoute")) co_return;
  QList<core::RouteValue> landing;
  landing.append(LandingRoute());
  auto replace = router->replaceAll(std::move(landing));
  co_await std::move(replace);
}

}  // namespace quorvel
