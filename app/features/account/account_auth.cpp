/*
 * Hands out the authentication service and signs out through it, then puts the landing page in
 * place if the sign-out itself has not.
 */
#include "features/account/account_auth.h"

#include "data/api/api_client.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/router_provider.h"

#include <QPointer>

namespace quorvel {

std::shared_ptr<AuthService> currentAuthService(core::ProviderContainer& container) {
  // Read for its effect alone; it must stay ahead of the service read.
  container.read(apiClientProvider);
  return container.read(authServiceProvider);
}

QCoro::Task<void> signOutToLanding(core::ProviderContainer& container) {
  const auto service = currentAuthService(container);
  const std::shared_ptr<core::StackRouter> router = container.read(routerProvider);
  const QPointer<core::StackRouter> guarded = router.get();
  auto steps = service->signOut();
  co_await std::move(steps);
  if (!guarded) co_return;
  // Replacing the stack again would needlessly rebuild a landing page that already stands alone.
  if (router->stack().size() == 1 && router->currentRouteName() == QLatin1String("LandingRoute")) co_return;
  QList<core::RouteValue> landing;
  landing.append(LandingRoute());
  auto replace = router->replaceAll(std::move(landing));
  co_await std::move(replace);
}

}  // namespace quorvel
