/*
 * Copies an invite channel's id and its checked flag between the cached row and the model, so a
 * round trip loses neither.
 */
#include "data/database/invite_channel_row_conversions.h"

namespace quorvel {

UserInviteChannelModel userInviteChannelModelFromRow(const UserInviteChannelsTableData& row) {
  return UserInviteChannelModel{.channelId = row.channelId, .isChecked = row.isChecked};
}

UserInviteChannelsTableCompanion toUserInviteChannelsCompanion(const UserInviteChannelModel& channel) {
  return UserInviteChannelsTableCompanion{.channelId = channel.channelId(), .isChecked = channel.isChecked()};
}

}  // namespace quorvel
