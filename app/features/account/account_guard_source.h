#pragma once

#include "core/providers/provider_container.h"
#include "env/navigation/auth_guard_source.h"

namespace quorvel {

// The route guard's view of the sign-in state: the stored token, the
// signed-in user cached in the users table, loading the user through
// `AuthService`, and the ordered sign-out ending on the landing page.
class AccountGuardSource final : public AuthGuardSource {
 public:
  explicit AccountGuardSource(core::ProviderContainer& container) : container_(container) {}

  QCoro::Task<bool> hasToken() override;
  QCoro::Task<std::optional<QString>> cachedUserFirstName() override;
  QCoro::Task<QString> fetchCurrentUserFirstName() override;
  QCoro::Task<void> signOut() override;

 private:
  core::ProviderContainer& container_;
};

}  // namespace quorvel
