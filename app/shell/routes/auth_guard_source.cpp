#include "shell/routes/auth_guard_source.h"

#include "shell/routes/sign_in_state_guard_source.h"

namespace quorvel {

const core::Provider<std::shared_ptr<AuthGuardSource>> authGuardSourceProvider(
    QStringLiteral("authGuardSourceProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<AuthGuardSource> {
      return std::make_shared<SignInStateGuardSource>(ref.container());
    },
    {.keepAlive = true});

}  // namespace quorvel
