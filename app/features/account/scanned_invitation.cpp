#include "features/account/scanned_invitation.h"

#include "core/async/clock.h"
#include "data/services/invitation_service.h"
#include "features/account/account_page_state.h"
#include "features/account/invitation_qr.h"
#include "features/account/legal_links.h"
#include "features/account/scan_busy_flag.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

#include <QPointer>

namespace quorvel {

void scanHapticFeedback() {}

QCoro::Task<void> handleScannedCode(AccountPageState* context, QString text, ScanBusyFlag* scanBusy) {
  // Everything the delayed steps touch is held weakly: the page, its flag and
  // its route may all be gone when a step runs.
  const QPointer<AccountPageState> page(context);
  const QPointer<ScanBusyFlag> busy(scanBusy);
  const QPointer<core::StackRouter> router(context ? context->router() : nullptr);
  const QPointer<core::RouteNode> scanRoute(router ? router->top() : nullptr);
  auto clearBusy = [busy] {
    if (busy) busy->setBusy(false);
  };

  scanHapticFeedback();
  const std::optional<QString> code = parseInvitationCodeFromQr(text, websiteBaseUrl());
  if (!code) {
    if (page && page->mounted()) page->toast(QStringLiteral("11_5_scan_qr_code_invite_QRCodeInvalid_snackBar"));
    co_await core::sleep(kScanPause);
    clearBusy();
    co_return;
  }

  std::shared_ptr<InvitationService> service;
  if (page && page->container()) service = page->container()->read(invitationServiceProvider);
  bool valid = false;
  if (service) {
    auto checking = service->isValidInvitation(*code);
    valid = co_await std::move(checking);
  }
  co_await core::sleep(kScanPause);

  if (valid) {
    // Only the scan page itself is replaced: a page the person has opened
    // meanwhile is never thrown away.
    if (router && scanRoute && router->top() == scanRoute) {
      auto replacing = router->replace(Register2PhoneRoute(Register2PhoneRouteArgs{.inviteCode = *code}));
      co_await std::move(replacing);
    }
    clearBusy();
    co_return;
  }

  clearBusy();
  // Whether the scan page is shown is read before the stack changes: the
  // toast belongs to the window's host and outlives the page.
  const bool shown = page && page->mounted();
  if (router) {
    auto replacing = router->replaceAll({LandingRoute()});
    if (shown) page->toast(QStringLiteral("11_5_scan_qr_code_invite_invalidInvitaton_snackBar"));
    co_await std::move(replacing);
  }
}

}  // namespace quorvel
