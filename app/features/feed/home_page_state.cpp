/*
 * Starts two requests, loading the signed-in member and recording that home was reached, once the
 * page has its container, and waits for neither.
 */
#include "features/feed/home_page_state.h"

#include "core/async/unawaited.h"
#include "core/providers/provider_container.h"
#include "core/router/route_node.h"
#include "data/services/auth_service.h"
#include "data/services/onboarding_service.h"

namespace quorvel {

namespace {
QCoro::Task<void> loadUser(std::shared_ptr<AuthService> auth) {
  auto load = auth->fetchCurrentUser();
  co_await std::move(load);
}
}  // namespace

void HomePageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c || reached_) return;
  // This flag covers repeat calls on one object; the property on the route node covers a new
  // object made for the same route.
  reached_ = true;
  // Once for the route's page, also when the page's view is made again for it.
  if (core::RouteNode* node = routeNode()) {
    if (node->property("homeReached").toBool()) return;
    node->setProperty("homeReached", true);
  }
  core::unawaited(loadUser(c->read(authServiceProvider)), QStringLiteral("Home: loading the member failed: "));
  core::unawaited(c->read(onboardingServiceProvider)->recordHomeReached(), QStringLiteral("Home reached: "));
}

}  // namespace quorvel
