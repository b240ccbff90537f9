/*
 * Sorts invitees into groups by how they joined, with one pass over the whole list for each type.
 */
#include "data/models/invitee_group.h"

#include <algorithm>

namespace quorvel {

QList<InviteeGroup> groupInvitees(const QList<InviteeModel>& invitees) {
  QList<InviteeGroup> groups;
  // This list fixes the order of the groups; a type missing from it would drop its invitees from
  // the result.
  for (const InviteGroupType type : {InviteGroupType::qr, InviteGroupType::channelCode, InviteGroupType::other}) {
    InviteeGroup group{.type = type};
    for (const InviteeModel& invitee : invitees) {
      if (invitee.groupType() == type) group.invitees.append(invitee);
    }
    // Equal times keep the server's order.
    std::stable_sort(group.invitees.begin(), group.invitees.end(),
                     [](const InviteeModel& a, const InviteeModel& b) { return a.createdAt() < b.createdAt(); });
    if (!group.invitees.isEmpty()) groups.append(std::move(group));
  }
  return groups;
}

}  // namespace quorvel
