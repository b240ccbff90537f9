#include "shell/routes/router_provider.h"

namespace quorvel {

const core::Provider<std::shared_ptr<AppRouter>> routerProvider(
    QStringLiteral("routerProvider"),
    [](const core::Ref& ref) { return std::make_shared<AppRouter>(ref.container()); }, {.keepAlive = true});

}  // namespace quorvel
