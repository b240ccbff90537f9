#include "features/invites/invite_others_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "data/services/invites_service.h"
#include "env/navigation/app_routes.h"
#include "features/account/page_work.h"
#include "features/messenger/support_chat.h"

namespace quorvel {

InviteOthersState::InviteOthersState(QObject* parent) : AccountPageState(parent) {}

void InviteOthersState::onAttached() {
  core::ProviderContainer* c = container();
  if (started_ || !c) return;
  started_ = true;
  runGuarded(loadQuota(this, c));
  runGuarded(loadChannels(this, c));
}

QCoro::Task<void> InviteOthersState::loadQuota(QPointer<InviteOthersState> self, core::ProviderContainer* container) {
  std::shared_ptr<InvitesService> service = container->read(invitesServiceProvider);
  std::optional<InviteModel> quota;
  try {
    auto request = service->inviteQuota();
    quota = co_await std::move(request);
  } catch (...) {
    // A quota that cannot be read counts as none left: 0 of 0.
  }
  if (!self) co_return;
  self->quota_ = quota;
  self->quotaLoading_ = false;
  Q_EMIT self->quotaChanged();
  Q_EMIT self->channelsChanged();
}

QCoro::Task<void> InviteOthersState::loadChannels(QPointer<InviteOthersState> self,
                                                  core::ProviderContainer* container) {
  std::shared_ptr<InvitesService> service = container->read(invitesServiceProvider);
  std::optional<QList<ChannelModel>> channels;
  try {
    auto request = service->inviteChannels();
    channels = co_await std::move(request);
  } catch (...) {
    // Without the list the main action lets the channel page ask again.
  }
  if (!self) co_return;
  self->channels_ = channels;
  self->channelsLoading_ = false;
  Q_EMIT self->channelsChanged();
}

void InviteOthersState::mainAction() {
  if (!mounted()) return;
  if (!canInvite()) {
    core::ProviderContainer* c = container();
    if (supportBusy_ || !c) return;
    supportBusy_ = true;
    Q_EMIT supportBusyChanged();
    runGuarded(openSupport(this, c));
    return;
  }
  // The choice of channels needs the list; before it has arrived, or when it
  // failed, the channel page asks for it itself.
  if (channels_ && channels_->isEmpty()) {
    pushGuarded(router(), InviteDiscipleMakerRoute(InviteDiscipleMakerRouteArgs{.channels = QStringList()}));
  } else {
    pushGuarded(router(), InviteWhichChannelsRoute());
  }
}

QCoro::Task<void> InviteOthersState::openSupport(QPointer<InviteOthersState> self, core::ProviderContainer* container) {
  // The member's support conversation, with a back button and as a plain
  // conversation. The page does not wait for it to close; a failure leaves
  // the page as it was and goes on to the caller's guard.
  struct Idle {
    QPointer<InviteOthersState> state;
    ~Idle() {
      if (!state) return;
      state->supportBusy_ = false;
      Q_EMIT state->supportBusyChanged();
    }
  } idle{self};
  auto open = openSupportThread(container, self ? self->router() : nullptr, true, false);
  co_await std::move(open);
}

void InviteOthersState::close() { goBack(); }

void InviteOthersState::logEvent(const QString& name, const QString& description,
                                 const std::optional<QJsonObject>& parameters) {
  core::ProviderContainer* c = container();
  if (!c) return;
  std::shared_ptr<AnalyticsService> service = c->read(analyticsServiceProvider);
  if (!service) return;
  core::unawaited(service->logEvent(name, description, parameters), QStringLiteral("Invites: event not sent: "));
}

}  // namespace quorvel
