#include "env/navigation/auth_guard_source.h"

// The guard reads the sign-in state through the account feature.

#include "features/account/account_guard_source.h"

namespace quorvel {

const core::Provider<std::shared_ptr<AuthGuardSource>> authGuardSourceProvider(
    QStringLiteral("authGuardSourceProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<AuthGuardSource> {
      return std::make_shared<AccountGuardSource>(ref.container());
    },
    {.keepAlive = true});

}  // namespace quorvel
