#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Channels ticked or unticked on the invitation checklist.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_USER_INVITE_CHANNELS_COLUMNS(C) \
  C(channelId, "channel_id", Text, NotNull, nullptr, nullptr) \
  C(isChecked, "is_checked", Boolean, NotNull, "0", nullptr)

QUORVEL_DB_TABLE(UserInviteChannels, "user_invite_channels", QUORVEL_USER_INVITE_CHANNELS_COLUMNS, "channel_id")

}  // namespace quorvel
