// The invites listing's groups and the channel choice's summary.

#include "data/models/invitee_group.h"
#include "features/invites/invite_which_channels_state.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

InviteeModel invitee(const char* id, std::optional<QString> via, int day) {
  return InviteeModel{.id = QString::fromLatin1(id),
                      .fullName = QString::fromLatin1(id),
                      .createdAt = QDateTime(QDate(2025, 1, day), QTime(12, 0), Qt::UTC),
                      .invitedVia = std::move(via)};
}

QStringList layout(const QList<InviteeGroup>& groups) {
  QStringList out;
  for (const InviteeGroup& group : groups) {
    out << core::enumValueName(group.type);
    for (const InviteeModel& person : group.invitees) out << person.id();
  }
  return out;
}

TEST(InviteeGroups, GroupsComeInTheOrderQrChannelCodeOtherEachOldestFirst) {
  struct Case {
    const char* name;
    QList<InviteeModel> invitees;
    QStringList expected;
  };
  const std::vector<Case> cases{
      {"A qr day 2, B other day 1, C qr day 1",
       {invitee("A", "qr", 2), invitee("B", "other", 1), invitee("C", "qr", 1)},
       {"qr", "C", "A", "other", "B"}},
      {"a missing way counts as other",
       {invitee("A", std::nullopt, 3), invitee("B", "channel_code", 5)},
       {"channelCode", "B", "other", "A"}},
      {"the way is compared exactly", {invitee("A", "QR", 1), invitee("B", "Channel_Code", 2)}, {"other", "A", "B"}},
      {"equal times keep the server's order",
       {invitee("B", "qr", 4), invitee("A", "qr", 4), invitee("C", "qr", 1)},
       {"qr", "C", "B", "A"}},
      {"nobody", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layout(groupInvitees(c.invitees)), c.expected);
  }
}

TEST(InviteSelectionSummary, AllNoneOrSome) {
  EXPECT_EQ(inviteSelectionSummary({}), QStringLiteral("All"));
  EXPECT_EQ(inviteSelectionSummary({true, true, true}), QStringLiteral("All"));
  EXPECT_EQ(inviteSelectionSummary({false, false}), QStringLiteral("None"));
  EXPECT_EQ(inviteSelectionSummary({true, false, true}), QStringLiteral("Some"));
}

}  // namespace
}  // namespace quorvel
