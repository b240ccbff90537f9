/*
 * Declares a thin service between callers and the local store of channel ticks; a change is not
 * announced here, so callers read the selections again to see it.
 */
#pragma once

#include "core/providers/providers.h"
#include "data/services/user_invite_channel_local_repository.h"

#include <memory>

namespace quorvel {

// The remembered ticks of the invite channels.
class UserInviteChannelService {
 public:
  explicit UserInviteChannelService(std::shared_ptr<UserInviteChannelLocalRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<void> setChannelChecked(QString channelId, bool isChecked);
  QCoro::Task<QList<UserInviteChannelModel>> allChannelSelections();

 private:
  // Shared so that a running call can hold the repository beyond this object's life.
  std::shared_ptr<UserInviteChannelLocalRepository> repository_;
};

extern const core::Provider<std::shared_ptr<UserInviteChannelService>> userInviteChannelServiceProvider;

}  // namespace quorvel
