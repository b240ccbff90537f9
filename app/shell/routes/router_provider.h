#pragma once

#include "core/providers/providers.h"
#include "shell/routes/app_router.h"

#include <memory>

namespace quorvel {

// The one AppRouter of the container, created on first read and kept until
// the container goes. Views follow its `changed` signal.
extern const core::Provider<std::shared_ptr<AppRouter>> routerProvider;

}  // namespace quorvel
