#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <memory>

namespace quorvel {

// The supporter client on SUPPORTER_BASE_URL: Accept only, never a token, no
// interceptor but the logger; built once while in use.
class SupporterApiClient final : public core::Notifier<std::shared_ptr<core::HttpClient>> {
 public:
  std::shared_ptr<core::HttpClient> build() override;
};

extern const core::NotifierProvider<SupporterApiClient> supporterApiClientProvider;

}  // namespace quorvel
