/*
 * Answers the route guard from the container's providers and from AuthService. A failure to read
 * the token is swallowed, while failures in the other three methods reach the awaiting caller.
 */
#include "features/account/account_guard_source.h"

#include "core/log/log.h"
#include "data/api/token_notifier.h"
#include "data/api/user_notifier.h"
#include "features/account/account_auth.h"

namespace quorvel {

QCoro::Task<bool> AccountGuardSource::hasToken() {
  std::optional<QString> token;
  // A failed read is logged and leaves token empty, so the guard hears that there is no token
  // instead of getting an exception.
  try {
    auto read = container_.future(tokenProvider);
    token = co_await std::move(read);
  } catch (...) {
    core::debugPrint(QStringLiteral("Route guard: reading the token failed: ") +
                     core::errorText(std::current_exception()));
  }
  co_return token.has_value();
}

QCoro::Task<std::optional<QString>> AccountGuardSource::cachedUserFirstName() {
  auto first = container_.future(userStreamProvider);
  const std::optional<UserModel> user = co_await std::move(first);
  // No cached user is a normal result, not a failure.
  if (!user) co_return std::nullopt;
  co_return user->firstName();
}

QCoro::Task<QString> AccountGuardSource::fetchCurrentUserFirstName() {
  const auto service = currentAuthService(container_);
  auto fetch = service->fetchCurrentUser();
  const UserModel user = co_await std::move(fetch);
  co_return user.firstName();
}

QCoro::Task<void> AccountGuardSource::signOut() {
  auto steps = signOutToLanding(container_);
  co_await std::move(steps);
}

}  // namespace quorvel
