#pragma once

#include "core/providers/provider_container.h"
#include "core/router/stack_router.h"

#include <QCoroTask>
#include <QPointer>

namespace quorvel {

// Opens the member's conversation with the support team: asks the core API
// which it is, asks the messenger for the thread of its members (stored with
// its users) and pushes the thread page on it, with a back button or not, and
// as the support chat or as a plain conversation. A failure pushes nothing
// and reaches the caller. Yields the thread's id.
QCoro::Task<QString> openSupportThread(core::ProviderContainer* container, QPointer<core::StackRouter> router,
                                       bool backButton, bool asSupportChat);

// The support chat: the support conversation opened as such.
QCoro::Task<QString> chatWithSupport(core::ProviderContainer* container, QPointer<core::StackRouter> router,
                                     bool backButton);

}  // namespace quorvel
