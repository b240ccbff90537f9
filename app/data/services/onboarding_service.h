#pragma once

#include "core/providers/providers.h"
#include "data/services/analytics_service.h"
#include "data/services/onboarding_remote_repository.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// Tells the server that the member reached the home feed; the server's first
// answer with `first_drain` true logs the consent given on registration.
class OnboardingService {
 public:
  OnboardingService(std::shared_ptr<OnboardingRemoteRepository> repository,
                    std::shared_ptr<AnalyticsService> analytics)
      : repository_(std::move(repository)), analytics_(std::move(analytics)) {}

  // Request errors are swallowed.
  QCoro::Task<void> recordHomeReached();

 private:
  std::shared_ptr<OnboardingRemoteRepository> repository_;
  std::shared_ptr<AnalyticsService> analytics_;
};

extern const core::Provider<std::shared_ptr<OnboardingService>> onboardingServiceProvider;

}  // namespace quorvel
