#pragma once

#include "core/providers/provider_container.h"
#include "core/router/stack_router.h"

#include <QCoroTask>
#include <QString>

namespace quorvel {

// Writing to a member from outside the conversations (their profile): the
// direct conversation with them, asked of the server (which answers the one
// that exists, else a new one) and stored, opens on its own page. Without
// the conversations configured, the older messenger's thread with them
// opens instead. Failures reach the caller.
QCoro::Task<void> openDirectConversationWith(core::ProviderContainer& container, core::StackRouter& router,
                                             QString userId, bool backButton);

}  // namespace quorvel
