/*
 * Turns a press of the button into one invitation request and hands its text to the view by
 * signal. The channel list comes from the route arguments, and busy_ spans the request from press
 * to end. Page members are touched after the wait only through a QPointer, since the page may be
 * gone by then.
 */
#include "features/invites/invite_disciple_maker_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "data/services/invitation_service.h"
#include "env/navigation/route_args.h"
#include "features/account/page_work.h"

#include <QScopeGuard>

namespace quorvel {

InviteDiscipleMakerState::InviteDiscipleMakerState(QObject* parent) : AccountPageState(parent) {}

QStringList InviteDiscipleMakerState::channels() const {
  const auto* a = args<InviteDiscipleMakerRouteArgs>();
  return a ? a->channels() : QStringList();
}

void InviteDiscipleMakerState::showQrCode() {
  core::ProviderContainer* c = container();
  if (busy_ || !c || !mounted()) return;
  busy_ = true;
  Q_EMIT busyChanged();
  if (std::shared_ptr<AnalyticsService> analytics = c->read(analyticsServiceProvider)) {
    core::unawaited(
        analytics->logEvent(QStringLiteral("INVITE_OTHERS_QRCODE"), QStringLiteral("viewed the \"QR code\" page")),
        QStringLiteral("Invites: event not sent: "));
  }
  runGuarded(create(this, c, channels()));
}

QCoro::Task<void> InviteDiscipleMakerState::create(QPointer<InviteDiscipleMakerState> self,
                                                   core::ProviderContainer* container, QStringList channels) {
  // Runs however the coroutine ends, also by an exception, so a failed request does not leave the
  // button busy.
  auto done = qScopeGuard([self] {
    if (!self) return;
    self->busy_ = false;
    Q_EMIT self->busyChanged();
  });
  std::shared_ptr<InvitationService> service = container->read(invitationServiceProvider);
  auto creating = service->createInvitation(channels);
  const QString text = co_await std::move(creating);
  if (self && self->mounted()) Q_EMIT self->invitationReady(text);
}

}  // namespace quorvel
