#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

// What the route guard reads of the sign-in state and the one action it takes.
class AuthGuardSource {
 public:
  virtual ~AuthGuardSource() = default;
  // Waits for the stored access token to load; true when one is stored
  // (presence, not content).
  virtual QCoro::Task<bool> hasToken() = 0;
  // The first name of the signed-in user cached in the local database, waiting
  // for the user stream's first value; none when no user is cached.
  virtual QCoro::Task<std::optional<QString>> cachedUserFirstName() = 0;
  // Loads the signed-in user from the server (which also caches it) and
  // yields its first name; fails for any reason the load fails.
  virtual QCoro::Task<QString> fetchCurrentUserFirstName() = 0;
  // The ordered sign-out, which replaces the route stack with the landing page.
  virtual QCoro::Task<void> signOut() = 0;
};

extern const core::Provider<std::shared_ptr<AuthGuardSource>> authGuardSourceProvider;

}  // namespace quorvel
