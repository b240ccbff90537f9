#pragma once

#include "data/models/invitee_model.h"

#include <QList>

namespace quorvel {

// One group of the invites listing: the people who joined one way.
struct InviteeGroup {
  InviteGroupType type = InviteGroupType::other;
  QList<InviteeModel> invitees;

  bool operator==(const InviteeGroup&) const = default;
};

// The invitees by the way they joined, in the order qr, channel code, other,
// each oldest first; a group without people is left out.
QList<InviteeGroup> groupInvitees(const QList<InviteeModel>& invitees);

}  // namespace quorvel
