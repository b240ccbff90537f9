/*
 * Completes the registration with the SMS code and moves to the welcome page. A code that reaches
 * full length submits itself from setCode; submit can be called again after a failure. The
 * coroutine registers the user, then takes the stored channel-code note and logs an event if there
 * was one, and last replaces the route stack. Arguments, code and router are captured before the
 * first wait, so the navigation does not depend on the page.
 */
#include "features/account/register3_code_state.h"

#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/services/analytics_service.h"
#include "features/account/account_auth.h"
#include "features/account/sign_up_config.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

Register3CodeState::Register3CodeState(QObject* parent) : AccountPageState(parent) {}

void Register3CodeState::onAttached() {
  // Set directly rather than through setCode, so a remembered full code is shown without being
  // submitted.
  code_ = recall("code").toString();
  if (!code_.isEmpty()) Q_EMIT codeChanged();
}

void Register3CodeState::setCode(const QString& code) {
  // Cutting comes before comparing: with "123456" stored, a seventh character gives the same text
  // and starts no second registration.
  const QString kept = code.left(kCodeLength);
  if (kept == code_) return;
  code_ = kept;
  remember("code", code_);
  Q_EMIT codeChanged();
  if (code_.size() >= kCodeLength && !busy_) submit();
}

void Register3CodeState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
  // canSubmit also depends on busy_ and is announced by codeChanged.
  Q_EMIT codeChanged();
}

void Register3CodeState::submit() {
  if (!canSubmit()) return;
  core::unawaited(submitRegisterCode(), QStringLiteral("Sign-up: "));
}

QCoro::Task<void> Register3CodeState::submitRegisterCode() {
  QPointer<Register3CodeState> self(this);
  core::ProviderContainer* container = this->container();
  const auto* args = this->args<Register3CodeRouteArgs>();
  if (!container || !args) co_return;
  setBusy(true);
  const Register3CodeRouteArgs values = *args;
  const QString code = code_;
  QPointer<core::StackRouter> router = this->router();
  try {
    {
      const auto service = currentAuthService(*container);
      auto registration = service->registerUser(values.channelCode(), values.countryCode(), values.inviteCode(),
                                                values.phoneNumber(), code);
      co_await std::move(registration);
    }
    // Reached only when the registration succeeded, so a wrong code leaves the note for the next
    // try.
    auto pending = takeConfigRow(*container, kPendingChannelCodeSignUp);
    if (co_await std::move(pending)) {
      const auto analytics = container->read(analyticsServiceProvider);
      // Not awaited, so logging does not hold up the navigation.
      core::unawaited(analytics->logEvent(QStringLiteral("SIGN_UP_WITH_CHANNEL_CODE"),
                                          QStringLiteral("tapped \"I have a channel code\" on the landing page")),
                      QStringLiteral("Sign-up: "));
    }
    if (router) {
      QList<core::RouteValue> welcome;
      welcome.append(Register4WelcomeRoute());
      auto replace = router->replaceAll(std::move(welcome));
      co_await std::move(replace);
    }
  } catch (const core::RequestError& error) {
    if (self && mounted()) {
      // Status 422 is read as a wrong code; other request errors, including those of later steps,
      // show the network message.
      toast(error.status() == 422 ? QStringLiteral("11_8_incorrect_verification_code_invite_verificationCode_errorMessage")
                                  : QStringLiteral("3_1_error_network_helptext"));
    }
  } catch (...) {
    if (self) setBusy(false);
    passToErrorGuard(std::current_exception());
    co_return;
  }
  if (self) setBusy(false);
}

}  // namespace quorvel
