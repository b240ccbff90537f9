/*
 * Declares the two conversions between a cached invite channel row and its model, one for each
 * direction.
 */
#pragma once

#include "data/database/tables/user_invite_channels_table.h"
#include "data/models/user_invite_channel_model.h"

namespace quorvel {

UserInviteChannelModel userInviteChannelModelFromRow(const UserInviteChannelsTableData& row);
UserInviteChannelsTableCompanion toUserInviteChannelsCompanion(const UserInviteChannelModel& channel);

}  // namespace quorvel
