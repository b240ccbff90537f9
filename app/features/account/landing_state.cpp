/*
 * Leads from the landing page to sign-in or into one of two sign-up ways. Both sign-up choices
 * record their method in signUpMethodProvider, which the welcome page reads for its analytics. The
 * QR choice runs straight through, while the channel-code choice waits for a stored note before it
 * closes the menu and navigates.
 */
#include "features/account/landing_state.h"

#include "core/async/unawaited.h"
#include "features/account/legal_links.h"
#include "features/account/sign_up_config.h"
#include "env/app_state_providers.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

LandingState::LandingState(QObject* parent) : AccountPageState(parent) {}

void LandingState::openSignIn() { open(QStringLiteral("SignIn1PhoneRoute")); }

void LandingState::chooseQrCode() {
  if (core::ProviderContainer* container = this->container()) {
    container->notifier(signUpMethodProvider).set(QStringLiteral("qr code"));
  }
  Q_EMIT closeMenu();
  openWebsitePage(QStringLiteral("/faq/how-do-i-get-onto-the-app"));
}

void LandingState::chooseChannelCode() {
  core::unawaited(startChannelCodeSignUp(), QStringLiteral("Sign-up: "));
}

QCoro::Task<void> LandingState::startChannelCodeSignUp() {
  QPointer<LandingState> self(this);
  core::ProviderContainer* container = this->container();
  if (!container) co_return;
  container->notifier(signUpMethodProvider).set(QStringLiteral("channel code"));
  auto write = setPendingChannelCodeSignUp(*container);
  // The push comes after this write: if writing fails, the menu stays open and no page is pushed.
  // The page may be gone after the wait, hence the check of self.
  co_await std::move(write);
  if (!self) co_return;
  Q_EMIT closeMenu();
  if (core::StackRouter* router = this->router()) {
    core::unawaited(router->push(Register1ChannelCodeRoute()), QStringLiteral("Sign-up: "));
  }
}

}  // namespace quorvel
