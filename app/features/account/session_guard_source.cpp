/*
 * Answers a route guard's questions about the token and the user, and carries out its sign-out, by
 * awaiting the container's providers and the current auth service. Only the token read absorbs a
 * failure; in the other three methods an exception reaches whoever awaits them.
 */
#include "features/account/session_guard_source.h"

#include "core/log/log.h"
#include "data/api/token_notifier.h"
#include "data/api/user_notifier.h"
#include "features/account/auth_session.h"

namespace quorvel {

QCoro::Task<bool> SessionGuardSource::hasToken() {
  std::optional<QString> token;
  try {
    auto read = container_.future(tokenProvider);
    token = co_await std::move(read);
  } catch (...) {
    // A failed read is logged and leaves `token` empty, so the answer is false, the same as with
    // no token.
    core::debugPrint(QStringLiteral("Route guard: reading the token failed: ") +
                     core::errorText(std::current_exception()));
  }
  co_return token.has_value();
}

QCoro::Task<std::optional<QString>> SessionGuardSource::cachedUserFirstName() {
  auto first = container_.future(userStreamProvider);
  const std::optional<UserModel> user = co_await std::move(first);
  if (!user) co_return std::nullopt;
  co_return user->firstName();
}

QCoro::Task<QString> SessionGuardSource::fetchCurrentUserFirstName() {
  const auto service = currentAuthService(container_);
  auto fetch = service->fetchCurrentUser();
  const UserModel user = co_await std::move(fetch);
  co_return user.firstName();
}

QCoro::Task<void> SessionGuardSource::signOut() {
  auto steps = signOutToLanding(container_);
  co_await std::move(steps);
}

}  // namespace quorvel
