/*
 * Declares the request for the API version, kept apart from the service that interprets the
 * answer.
 */
#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <memory>

namespace quorvel {

class VersionRepository {
 public:
  explicit VersionRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  // GET /api/version.
  QCoro::Task<core::HttpReply> fetchApiVersion();

 private:
  // Shared with each pending request, which takes its own copy.
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<VersionRepository>> versionRepositoryProvider;

}  // namespace quorvel
