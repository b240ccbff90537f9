#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/channel_model.h"
#include "data/models/invite_model.h"
#include "data/models/invitee_model.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// The member's invite quota, the channels an invitation may carry and the
// people the member has invited.
class InvitesRemoteRepository {
 public:
  explicit InvitesRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<QList<ChannelModel>> fetchInviteChannels();  // GET /api/invites/groups
  QCoro::Task<InviteModel> fetchInviteQuota();             // GET /api/invites
  QCoro::Task<QList<InviteeModel>> fetchInvitees();        // GET /api/invites/usersV1020
  // Moderators give a member more invites: POST /api/invites/{id}/increment
  // {"increment": count}; the member's new quota.
  QCoro::Task<InviteModel> incrementInvites(QString profileId, int count);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<InvitesRemoteRepository>> invitesRemoteRepositoryProvider;

}  // namespace quorvel
