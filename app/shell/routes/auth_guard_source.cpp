/*
 * Defines the provider through which the route guard reads the session; `keepAlive` keeps the
 * source from being disposed when nobody listens.
 */
#include "shell/routes/auth_guard_source.h"

#include "features/account/session_guard_source.h"

namespace quorvel {

const core::Provider<std::shared_ptr<AuthGuardSource>> authGuardSourceProvider(
    QStringLiteral("authGuardSourceProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<AuthGuardSource> {
      return std::make_shared<SessionGuardSource>(ref.container());
    },
    {.keepAlive = true});

}  // namespace quorvel
