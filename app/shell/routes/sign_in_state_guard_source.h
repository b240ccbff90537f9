#pragma once

#include "core/providers/provider_container.h"
#include "shell/routes/auth_guard_source.h"

namespace quorvel {

// The guard's view of the sign-in state through the application's providers:
// the stored token (`tokenProvider`), the signed-in user cached in the local
// database (`userStreamProvider`), and the auth service, which loads the user
// from the server and runs the ordered sign-out.
class SignInStateGuardSource final : public AuthGuardSource {
 public:
  explicit SignInStateGuardSource(core::ProviderContainer& container) : container_(container) {}

  QCoro::Task<bool> hasToken() override;
  QCoro::Task<std::optional<QString>> cachedUserFirstName() override;
  QCoro::Task<QString> fetchCurrentUserFirstName() override;
  // The auth service's sign-out, then the router's stack replaced with the
  // landing page unless that is all it shows already.
  QCoro::Task<void> signOut() override;

 private:
  core::ProviderContainer& container_;
};

}  // namespace quorvel
