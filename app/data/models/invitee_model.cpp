/*
 * Defines the invitee's value members and maps its invitation text to a group.
 */
#include "data/models/invitee_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(InviteeModel)

InviteGroupType InviteeModel::groupType() const {
  const std::optional<QString>& via = invitedVia();
  // A missing text equals neither name, so it ends up in `other`.
  if (via == QStringLiteral("qr")) return InviteGroupType::qr;
  if (via == QStringLiteral("channel_code")) return InviteGroupType::channelCode;
  return InviteGroupType::other;
}

}  // namespace quorvel
