#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <memory>

namespace quorvel {

// The client of the older messenger on MESSENGER_BASE_URL: the token headers
// and the maintenance interceptor (read once).
extern const core::Provider<std::shared_ptr<core::HttpClient>> messengerClientProvider;

}  // namespace quorvel
