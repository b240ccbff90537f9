/*
 * Collects a phone number and asks the authentication service for a registration code. The
 * device's region supplies the first country, and a remembered choice replaces it on attaching.
 * Submitting copies what it needs into locals, because the page may be destroyed while the request
 * runs, then hands number, dialling code and any invite or channel code to the code page. A
 * failure is shown only on a page that is still mounted.
 */
#include "features/account/register2_phone_state.h"

#include "core/async/unawaited.h"
#include "features/account/account_auth.h"
#include "features/account/country.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

Register2PhoneState::Register2PhoneState(QObject* parent) : AccountPageState(parent) {
  const Country country = initialCountryFromLocale();
  dialCode_ = country.dialCode;
  flag_ = country.flag;
}

void Register2PhoneState::onAttached() {
  // chooseCountry remembers dialCode and flag together, so finding the first stands for both.
  if (const QVariant dialCode = recall("dialCode"); dialCode.isValid()) {
    dialCode_ = dialCode.toString();
    flag_ = recall("flag").toString();
    Q_EMIT countryChanged();
  }
  setPhone(recall("phone").toString());
}

bool Register2PhoneState::canSubmit() const { return isPhoneEntryComplete(dialCode_, phone_); }

void Register2PhoneState::setPhone(const QString& phone) {
  if (phone_ == phone) return;
  phone_ = phone;
  remember("phone", phone_);
  Q_EMIT phoneChanged();
}

void Register2PhoneState::chooseCountry(const QString& dialCode, const QString& flag) {
  dialCode_ = dialCode;
  flag_ = flag;
  remember("dialCode", dialCode_);
  remember("flag", flag_);
  Q_EMIT countryChanged();
  // canSubmit depends on the dialling code but is announced by phoneChanged, so that signal is
  // needed here although the number is the same.
  Q_EMIT phoneChanged();
}

void Register2PhoneState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

void Register2PhoneState::submit() {
  if (!canSubmit() || busy_) return;
  core::unawaited(submitRegisterPhone(), QStringLiteral("Sign-up: "));
}

QCoro::Task<void> Register2PhoneState::submitRegisterPhone() {
  QPointer<Register2PhoneState> self(this);
  core::ProviderContainer* container = this->container();
  const auto* args = this->args<Register2PhoneRouteArgs>();
  if (!container) co_return;
  setBusy(true);
  const QString dialCode = dialCode_;
  // The request and the next page get the trimmed number, "0170123" as "170123", while phone_
  // keeps the typed text.
  const QString phone = trimLeadingZero(phone_);
  // Opened without arguments, the page continues with neither code.
  const std::optional<QString> inviteCode = args ? args->inviteCode() : std::nullopt;
  const std::optional<QString> channelCode = args ? args->channelCode() : std::nullopt;
  // The router is taken before the request: the navigation completes even
  // when the page was closed meanwhile.
  QPointer<core::StackRouter> router = this->router();
  try {
    const auto service = currentAuthService(*container);
    auto request = service->requestRegisterCode(dialCode, phone);
    co_await std::move(request);
    if (router) {
      core::unawaited(router->push(Register3CodeRoute({.phoneNumber = phone,
                                                       .countryCode = dialCode,
                                                       .inviteCode = inviteCode,
                                                       .channelCode = channelCode})),
                      QStringLiteral("Sign-up: "));
    }
  } catch (...) {
    if (self && mounted()) toast(QStringLiteral("3_1_error_network_helptext"));
  }
  if (self) setBusy(false);
}

}  // namespace quorvel
