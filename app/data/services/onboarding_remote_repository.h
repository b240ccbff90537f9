/*
 * Declares a thin wrapper around the shared HTTP client, together with the provider that other
 * code uses to obtain it; replies are handed back uninterpreted.
 */
#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// The onboarding endpoints of the core API.
class OnboardingRemoteRepository {
 public:
  explicit OnboardingRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // POST /api/onboarding/home-reached.
  QCoro::Task<core::HttpReply> homeReached();

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<OnboardingRemoteRepository>> onboardingRemoteRepositoryProvider;

}  // namespace quorvel
