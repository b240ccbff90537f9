/*
 * Each call forwards to the remote repository and hands back its answer unchanged; nothing is
 * cached here, so a repeated call asks again.
 */
#include "data/services/invites_service.h"

namespace quorvel {

const core::Provider<std::shared_ptr<InvitesService>> invitesServiceProvider(
    QStringLiteral("invitesServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<InvitesService>(ref.watch(invitesRemoteRepositoryProvider)); });

QCoro::Task<QList<ChannelModel>> InvitesService::inviteChannels() {
  // The local copy keeps the repository alive while the task is suspended, even if this service is
  // destroyed.
  auto repository = repository_;
  co_return co_await repository->fetchInviteChannels();
}

QCoro::Task<InviteModel> InvitesService::inviteQuota() {
  auto repository = repository_;
  co_return co_await repository->fetchInviteQuota();
}

QCoro::Task<QList<InviteeModel>> InvitesService::invitees() {
  auto repository = repository_;
  co_return co_await repository->fetchInvitees();
}

}  // namespace quorvel
