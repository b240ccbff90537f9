#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/channel_model.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// The channels of another member, for moderators: those the member runs,
// belongs to, or waits to join (GET /api/v64/profiles/{id}/admin-groups,
// /member-groups, /waiting-groups; the channels under `data`).
class ProfileChannelRemoteRepository {
 public:
  explicit ProfileChannelRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<QList<ChannelModel>> fetchGroups(QString profileId, QString kind);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

class ProfileChannelService {
 public:
  explicit ProfileChannelService(std::shared_ptr<ProfileChannelRemoteRepository> remote) : remote_(std::move(remote)) {}
  QCoro::Task<QList<ChannelModel>> adminGroups(QString profileId);
  QCoro::Task<QList<ChannelModel>> memberGroups(QString profileId);
  QCoro::Task<QList<ChannelModel>> waitingGroups(QString profileId);

 private:
  std::shared_ptr<ProfileChannelRemoteRepository> remote_;
};

extern const core::Provider<std::shared_ptr<ProfileChannelRemoteRepository>> profileChannelRemoteRepositoryProvider;
extern const core::Provider<std::shared_ptr<ProfileChannelService>> profileChannelServiceProvider;

}  // namespace quorvel
