/*
 * Builds the application's router once per container and keeps it alive.
 */
#include "env/navigation/router_provider.h"

#include "shell/routes/app_router.h"

namespace quorvel {

const core::Provider<std::shared_ptr<core::StackRouter>> routerProvider(
    QStringLiteral("routerProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<core::StackRouter> {
      return std::make_shared<AppRouter>(ref.container());
    },
    {.keepAlive = true});

// The downcast is unchecked and holds because the factory above makes nothing but an AppRouter.
std::shared_ptr<AppRouter> appRouter(core::ProviderContainer& container) {
  return std::static_pointer_cast<AppRouter>(container.read(routerProvider));
}

}  // namespace quorvel
