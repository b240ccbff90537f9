/*
 * Handles the consent choice that begins registration and builds the access-denied dialog, a free
 * function so that other steps can show it too. Consenting opens the route of step 2; refusing
 * logs an event and then raises the dialog. The dialog's Quit button starts a detached coroutine
 * that signs the member out and afterwards reports it.
 */
#include "features/account/register_step1_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "features/account/account_auth.h"
#include "core/router/stack_router.h"

namespace quorvel {

namespace {

QCoro::Task<void> quit(QPointer<AccountPageState> page, core::ProviderContainer* container) {
  auto signOut = signOutToLanding(*container);
  co_await std::move(signOut);
  // The page may have been destroyed or unmounted during the sign-out, so it is held weakly and
  // tested again before its snack bar host is used.
  if (page && page->mounted()) {
    page->snackBars()->showSnackMessage(
        AccountPageState::tr(QStringLiteral("2_1_authentication_authentication_signedOut_helpText")));
  }
}

}  // namespace

void showAccessDeniedDialog(AccountPageState& page, const QString& textKey) {
  QPointer<AccountPageState> guarded(&page);
  page.showInfoDialog(
      QStringLiteral("accessDenied"),
      {.iconName = QStringLiteral("warning"),
       .title = AccountPageState::tr(QStringLiteral("12_registration_access_denied_title")),
       .text = AccountPageState::tr(textKey),
       .primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_quit_buttonText")),
       // Quit leaves closing to the sign-out, which takes the page (and with
       // it this dialog) away.
       .onPrimary =
           [guarded](DialogState&) {
             // The callback runs whenever the button is pressed, so both the page and its
             // container are looked up at that moment.
             if (!guarded || !guarded->container()) return;
             core::unawaited(quit(guarded, guarded->container()), QStringLiteral("Registration: "));
           },
       .showSecondary = true,
       .secondaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_goBack_buttonText"))});
}

RegisterStep1State::RegisterStep1State(QObject* parent) : AccountPageState(parent) {}

void RegisterStep1State::consent() { open(QStringLiteral("RegisterStep2Route")); }

void RegisterStep1State::refuse() {
  if (core::ProviderContainer* container = this->container()) {
    const auto analytics = container->read(analyticsServiceProvider);
    // Sent without waiting, so the dialog below appears at once.
    core::unawaited(analytics->logEvent(QStringLiteral("RELIGIOUS_AFFILIATION_NO_CONSENT"),
                                        QStringLiteral("pressed \"I do not consent\" button")),
                    QStringLiteral("Registration: "));
  }
  showAccessDeniedDialog(*this, QStringLiteral(
                                    "12_1_agree_to_religious_affiliation_register_religiousAffiliationNoConsent_helpText"));
}

}  // namespace quorvel
