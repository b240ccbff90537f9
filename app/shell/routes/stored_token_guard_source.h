#pragma once

#include "core/providers/provider_container.h"
#include "shell/routes/auth_guard_source.h"

namespace quorvel {

// The guard's view of the sign-in state from the secure store alone: the
// stored `token`, no cached user. Loading the user fails, so a stored token
// signs out: the token is removed and the stack replaced with the landing page.
class StoredTokenGuardSource final : public AuthGuardSource {
 public:
  explicit StoredTokenGuardSource(core::ProviderContainer& container) : container_(container) {}

  QCoro::Task<bool> hasToken() override;
  QCoro::Task<std::optional<QString>> cachedUserFirstName() override;
  QCoro::Task<QString> fetchCurrentUserFirstName() override;
  QCoro::Task<void> signOut() override;

 private:
  core::ProviderContainer& container_;
};

}  // namespace quorvel
