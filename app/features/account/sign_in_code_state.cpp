/*
 * Signs the person in with the typed SMS code. Typed text is cut to length and remembered, and a
 * full code starts a coroutine that signs in, loads the user and replaces the stack with AllRoute.
 * `loading_` is the gate: it goes up before the first request, and setCode and submit both check
 * it, so one sign-in runs at a time. A failed request ends in a toast, other exceptions in the
 * error guard.
 */
#include "features/account/sign_in_code_state.h"

#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/services/auth_service.h"
#include "features/account/account_auth.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

SignIn2CodeState::SignIn2CodeState(QObject* parent) : AccountPageState(parent) {}

void SignIn2CodeState::onAttached() {
  // A page built again for its route shows the code typed so far without
  // signing in by itself.
  code_ = recall("code").toString();
  if (!code_.isEmpty()) Q_EMIT codeChanged();
}

void SignIn2CodeState::setCode(const QString& code) {
  const QString kept = code.left(kCodeLength);
  // With "123456" kept, "1234567" is cut to the same code and returns here, so an extra character
  // starts no second sign-in.
  if (kept == code_) return;
  code_ = kept;
  remember("code", code_);
  Q_EMIT codeChanged();
  if (codeComplete() && !loading_) submit();
}

void SignIn2CodeState::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  Q_EMIT loadingChanged();
}

void SignIn2CodeState::submit() {
  if (!codeComplete() || loading_) return;
  core::unawaited(submitSignInCode(), QStringLiteral("Sign-in: "));
}

QCoro::Task<void> SignIn2CodeState::submitSignInCode() {
  QPointer<SignIn2CodeState> self(this);
  core::ProviderContainer* container = this->container();
  const auto* args = this->args<SignIn2CodeRouteArgs>();
  if (!container || !args) co_return;
  setLoading(true);
  clearFocus();
  // Copies made before the first suspension hold the request to the submitted values, even when
  // the field is edited meanwhile.
  const QString dialCode = args->countryCode();
  const QString phone = args->phoneNumber();
  const QString code = code_;
  QPointer<core::StackRouter> router = this->router();
  try {
    {
      const auto service = currentAuthService(*container);
      auto signIn = service->signIn(dialCode, phone, code);
      co_await std::move(signIn);
    }
    {
      // Storing the token has rebuilt the service around the new client.
      const auto service = currentAuthService(*container);
      auto load = service->fetchCurrentUser();
      co_await std::move(load);
    }
    if (router) {
      QList<core::RouteValue> home;
      home.append(AllRoute());
      auto replace = router->replaceAll(std::move(home));
      co_await std::move(replace);
    }
  } catch (const core::RequestError& error) {
    if (!self || !mounted()) {
      if (self) setLoading(false);
      co_return;
    }
    // A request without a response shows the network text; one with a response shows the code
    // message, whatever its status.
    toast(error.isNoAnswer() || !error.hasResponse()
              ? QStringLiteral("3_1_error_network_helptext")
              : QStringLiteral("2_1_authentication_authentication_verificationCode_errorMessage"));
  } catch (...) {
    if (self) setLoading(false);
    passToErrorGuard(std::current_exception());
    co_return;
  }
  if (self) setLoading(false);
}

}  // namespace quorvel
