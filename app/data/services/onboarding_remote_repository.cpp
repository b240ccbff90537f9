/*
 * Posts the home-reached call and returns the reply as it came, leaving status and body to the
 * caller.
 */
#include "data/services/onboarding_remote_repository.h"

#include "data/api/api_client.h"

namespace quorvel {

const core::Provider<std::shared_ptr<OnboardingRemoteRepository>> onboardingRemoteRepositoryProvider(
    QStringLiteral("onboardingRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<OnboardingRemoteRepository>(ref.watch(apiClientProvider)); });

QCoro::Task<core::HttpReply> OnboardingRemoteRepository::homeReached() {
  // Held in the coroutine frame so the client outlives the wait even if the repository does not.
  auto client = client_;
  co_return co_await client->post(QStringLiteral("/api/onboarding/home-reached"));
}

}  // namespace quorvel
