#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <memory>
#include <optional>

namespace quorvel {

// The socket id of the connected realtime link, none while it is not
// connected; the realtime client keeps it up to date.
extern const core::Provider<std::optional<QString>> messagingSocketIdProvider;

// Adds X-Socket-ID to messaging requests while the realtime link has a socket id.
class AddSocketIdHeader final : public core::Interceptor {
 public:
  explicit AddSocketIdHeader(core::Ref ref) : ref_(ref) {}

 protected:
  QCoro::Task<core::RequestStep> onRequest(core::HttpRequestOptions request) override;
  bool handlesRequests() const override { return true; }

 private:
  core::Ref ref_;
};

// The messaging client on MESSAGING_BASE_URL ("" when messaging is off).
extern const core::Provider<std::shared_ptr<core::HttpClient>> messagingClientProvider;

}  // namespace quorvel
