#pragma once

#include "core/providers/providers.h"
#include "data/services/invites_remote_repository.h"

#include <memory>

namespace quorvel {

// The member's invite quota, invite channels and invitees, as the server has them.
class InvitesService {
 public:
  explicit InvitesService(std::shared_ptr<InvitesRemoteRepository> repository) : repository_(std::move(repository)) {}

  QCoro::Task<QList<ChannelModel>> inviteChannels();
  QCoro::Task<InviteModel> inviteQuota();
  QCoro::Task<QList<InviteeModel>> invitees();

 private:
  std::shared_ptr<InvitesRemoteRepository> repository_;
};

extern const core::Provider<std::shared_ptr<InvitesService>> invitesServiceProvider;

}  // namespace quorvel
