#pragma once

#include "core/providers/providers.h"
#include "core/router/stack_router.h"

#include <memory>

namespace quorvel {

// The one router of the container, created on first read and kept until the
// container goes. Views follow its `changed` signal. Features navigate through
// it by route name; what it is built from (the route table, the guard, the
// pages) belongs to the shell, which defines this provider.
extern const core::Provider<std::shared_ptr<core::StackRouter>> routerProvider;

}  // namespace quorvel
