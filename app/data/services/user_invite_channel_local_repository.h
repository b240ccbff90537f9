#pragma once

#include "core/providers/providers.h"
#include "data/database/support_dao.h"
#include "data/models/user_invite_channel_model.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// Which invite channels the member ticked on this device, one row per
// channel touched; a channel without a row counts as ticked.
class UserInviteChannelLocalRepository {
 public:
  explicit UserInviteChannelLocalRepository(std::shared_ptr<SupportDao> dao) : dao_(std::move(dao)) {}

  // Insert or update of the channel's row.
  QCoro::Task<void> setChannelChecked(QString channelId, bool isChecked);
  // Every row, in the table's order.
  QCoro::Task<QList<UserInviteChannelModel>> allChannelSelections();

 private:
  std::shared_ptr<SupportDao> dao_;
};

extern const core::Provider<std::shared_ptr<UserInviteChannelLocalRepository>>
    userInviteChannelLocalRepositoryProvider;

}  // namespace quorvel
