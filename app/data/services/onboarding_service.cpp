/*
 * Reports that the home page was reached and, depending on the answer, logs one analytics event
 * without waiting for the logging to finish. Only request errors are caught; other exceptions
 * reach the caller.
 */
#include "data/services/onboarding_service.h"

#include "core/async/unawaited.h"
#include "core/http/request_error.h"

namespace quorvel {

const core::Provider<std::shared_ptr<OnboardingService>> onboardingServiceProvider(
    QStringLiteral("onboardingServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<OnboardingService>(ref.watch(onboardingRemoteRepositoryProvider),
                                                 ref.watch(analyticsServiceProvider));
    });

QCoro::Task<void> OnboardingService::recordHomeReached() {
  auto repository = repository_;
  auto analytics = analytics_;
  try {
    auto request = repository->homeReached();
    const core::HttpReply reply = co_await std::move(request);
    // The comparison is strict: a missing field, the text "true" or the number 1 does not equal
    // the JSON value true, so no event is logged.
    if (reply.status == 200 && reply.data.isObject() &&
        reply.data.toObject().value(QLatin1String("first_drain")) == QJsonValue(true)) {
      core::unawaited(analytics->logEvent(QStringLiteral("RELIGIOUS_AFFILIATION_CONSENT"),
                                          QStringLiteral("pressed \"I consent\" button")),
                      QStringLiteral("Onboarding: "));
    }
  } catch (const core::RequestError&) {
    // The home page goes on without the answer.
  }
}

}  // namespace quorvel
