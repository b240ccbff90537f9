/*
 * Collects a country and a phone number and requests a sign-in code for them. Edits are remembered
 * for a page built again and pass through updateEntryComplete, whose result decides whether submit
 * does anything. On success the coroutine pushes the code page with the same number; on a failed
 * request it chooses between the account-unavailable page and a toast. `loading_` blocks a second
 * submit while the request runs.
 */
#include "features/account/sign_in_phone_state.h"

#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/services/auth_service.h"
#include "features/account/country.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

#include <QJsonArray>

namespace quorvel {

namespace {

// "errors" of the body has a "phone" entry that holds the given message.
bool hasPhoneError(const QJsonValue& body, const QString& message) {
  // A level that is missing or not an object converts to an empty object, so a body of another
  // shape gives false instead of failing. The entry itself may be one string or an array of
  // strings.
  const QJsonValue phone = body.toObject().value(QLatin1String("errors")).toObject().value(QLatin1String("phone"));
  if (phone.isString()) return phone.toString().contains(message);
  const QJsonArray messages = phone.toArray();
  for (const QJsonValue& entry : messages) {
    if (entry.toString().contains(message)) return true;
  }
  return false;
}

}  // namespace

SignIn1PhoneState::SignIn1PhoneState(QObject* parent) : AccountPageState(parent) {
  const Country country = initialCountryFromLocale();
  dialCode_ = country.dialCode;
  flag_ = country.flag;
}

void SignIn1PhoneState::onAttached() {
  // The country is restored before the phone because setPhone judges completeness with
  // `dialCode_`. With no remembered dialling code, the locale's country from the constructor
  // stays.
  if (const QVariant dialCode = recall("dialCode"); dialCode.isValid()) {
    dialCode_ = dialCode.toString();
    flag_ = recall("flag").toString();
    Q_EMIT countryChanged();
  }
  setPhone(recall("phone").toString());
}

void SignIn1PhoneState::setPhone(const QString& phone) {
  if (phone_ == phone) return;
  phone_ = phone;
  remember("phone", phone_);
  Q_EMIT phoneChanged();
  updateEntryComplete();
}

void SignIn1PhoneState::chooseCountry(const QString& dialCode, const QString& flag) {
  dialCode_ = dialCode;
  flag_ = flag;
  remember("dialCode", dialCode_);
  remember("flag", flag_);
  Q_EMIT countryChanged();
  // Completeness depends on the dialling code too, so the number already typed is judged again.
  updateEntryComplete();
}

void SignIn1PhoneState::updateEntryComplete() {
  const bool complete = isPhoneEntryComplete(dialCode_, phone_);
  if (complete == entryComplete_) return;
  entryComplete_ = complete;
  Q_EMIT entryCompleteChanged();
}

void SignIn1PhoneState::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  Q_EMIT loadingChanged();
}

void SignIn1PhoneState::submit() {
  if (!entryComplete_ || loading_) return;
  core::unawaited(submitSignInPhone(), QStringLiteral("Sign-in: "));
}

QCoro::Task<void> SignIn1PhoneState::submitSignInPhone() {
  QPointer<SignIn1PhoneState> self(this);
  core::ProviderContainer* container = this->container();
  if (!container) co_return;
  setLoading(true);
  const QString dialCode = dialCode_;
  // This one value goes to both the request and the code page, so the later sign-in names the
  // number the code was requested for.
  const QString phone = trimLeadingZero(phone_);
  QPointer<core::StackRouter> router = this->router();
  try {
    const auto service = container->read(authServiceProvider);
    auto request = service->requestSignInCode(dialCode, phone);
    co_await std::move(request);
    if (!self) co_return;
    if (router) {
      core::unawaited(router->push(SignIn2CodeRoute({.phoneNumber = phone, .countryCode = dialCode})),
                      QStringLiteral("Sign-in: "));
    }
    setLoading(false);
  } catch (const core::RequestError& error) {
    // The page may have been deleted during the request, so `self` is checked before members are
    // used.
    if (!self) co_return;
    if (!mounted()) {
      setLoading(false);
      co_return;
    }
    // Tested before the phone error, so a disabled account opens its page whatever else the body
    // holds.
    if (AuthService::isAccountDisabled(error.status(), error.data())) {
      if (router) {
        core::unawaited(router->push(AccountUnavailableRoute()),
                        QStringLiteral("Sign-in: "));
      }
    } else if (hasPhoneError(error.data(), QStringLiteral("Invalid phone number format."))) {
      toast(QStringLiteral("2_1_authentication_authentication_returningUser_invalidPhoneNumber"));
    } else {
      toast(QStringLiteral("3_1_error_network_helptext"));
    }
    setLoading(false);
  } catch (...) {
    if (self) setLoading(false);
    passToErrorGuard(std::current_exception());
  }
}

}  // namespace quorvel
