#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <memory>

namespace quorvel {

// The device endpoints of the core API; the desktop build registers no push
// device, so it carries no operation yet.
class DeviceRemoteRepository {
 public:
  explicit DeviceRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  const std::shared_ptr<core::HttpClient>& client() const { return client_; }

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<DeviceRemoteRepository>> deviceRemoteRepositoryProvider;

}  // namespace quorvel
