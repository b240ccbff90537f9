/*
 * Answers the guard from the secure store alone, with no user data behind it. Sign-out works on
 * that same stored key and then on the router.
 */
#include "shell/routes/stored_token_guard_source.h"

#include "core/util/errors.h"
#include "shell/routes/app_routes.h"
#include "shell/routes/router_provider.h"
#include "shell/shell_providers.h"

namespace quorvel {

namespace {
const QString kTokenKey = QStringLiteral("token");
}

QCoro::Task<bool> StoredTokenGuardSource::hasToken() {
  const auto storage = container_.read(secureStorageProvider);
  co_return (co_await storage->read(kTokenKey)).has_value();
}

QCoro::Task<std::optional<QString>> StoredTokenGuardSource::cachedUserFirstName() { co_return std::nullopt; }

QCoro::Task<QString> StoredTokenGuardSource::fetchCurrentUserFirstName() {
  // Because the co_return below makes this a coroutine, the error reaches whoever awaits the task
  // instead of being thrown at the call.
  throw core::StateError("no service loads the signed-in user");
  co_return QString();
}

QCoro::Task<void> StoredTokenGuardSource::signOut() {
  const auto storage = container_.read(secureStorageProvider);
  // The token goes first, so hasToken already answers false when the landing page is entered; if
  // the removal throws, the stack stays as it was.
  co_await storage->remove(kTokenKey);
  const auto router = container_.read(routerProvider);
  QList<core::RouteValue> landing;
  landing.append(LandingRoute());
  co_await router->replaceAll(std::move(landing));
}

}  // namespace quorvel
