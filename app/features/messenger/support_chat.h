#pragma once

#include "core/providers/provider_container.h"
#include "core/router/stack_router.h"

#include <QCoroTask>
#include <QPointer>

namespace quorvel {

// Opens the member's conversation with the support team: asks the core API
// which it is, asks the messenger for the thread of its members (stored with
// its users) and pushes the thread page on it, as a support chat. A failure
// pushes nothing and reaches the caller. Yields the thread's id.
QCoro::Task<QString> chatWithSupport(core::ProviderContainer* container, QPointer<core::StackRouter> router,
                                     bool backButton);

}  // namespace quorvel
