#pragma once

#include "core/providers/provider_container.h"
#include "data/services/auth_service.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// The authentication service over the current core client. A stored or
// removed token marks the client outdated; reading the client first rebuilds
// it, and with it the service, before the service is handed out.
std::shared_ptr<AuthService> currentAuthService(core::ProviderContainer& container);

// Runs the ordered sign-out and makes sure the router shows the landing page
// afterwards.
QCoro::Task<void> signOutToLanding(core::ProviderContainer& container);

}  // namespace quorvel
