#pragma once

#include "core/value/value.h"

namespace quorvel {

// A channel on the invitation checklist and whether it is ticked.
struct UserInviteChannelModel final {
  core::Field<QString> channelId;
  core::Field<bool> isChecked = false;

  QUORVEL_MODEL_DECL(UserInviteChannelModel, channelId, isChecked)
};

}  // namespace quorvel
