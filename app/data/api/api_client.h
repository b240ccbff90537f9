#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <memory>

namespace quorvel {

// The core client of the application: the stored token, the version,
// maintenance and token interceptors, and the request logger (request bodies)
// with DEBUG_CORE_API. Rebuilt, the old client closed, whenever the token or
// an interceptor changes.
class ApiClient final : public core::Notifier<std::shared_ptr<core::HttpClient>> {
 public:
  std::shared_ptr<core::HttpClient> build() override;
};

extern const core::NotifierProvider<ApiClient> apiClientProvider;

}  // namespace quorvel
