/*
 * Checks that channel ticks are kept in the database as one row per channel, with a later tick
 * overwriting the earlier one.
 */
#include "../database/database_fixture.h"

#include "data/database/support_dao.h"
#include "data/services/user_invite_channel_service.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class InviteChannelSelection : public DatabaseFixture {};

TEST_F(InviteChannelSelection, OneRowPerChannelHoldsItsLatestTick) {
  auto db = build();
  // This pointer addresses the DAO but shares ownership of the database, so the database lives as
  // long as the service uses it.
  auto dao = std::shared_ptr<SupportDao>(db, &db->supportDao());
  UserInviteChannelService service(std::make_shared<UserInviteChannelLocalRepository>(dao));
  EXPECT_TRUE(wait(service.allChannelSelections()).isEmpty());

  wait(service.setChannelChecked("c1", false));
  QList<UserInviteChannelModel> rows = wait(service.allChannelSelections());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].channelId(), "c1");
  EXPECT_FALSE(rows[0].isChecked());

  wait(service.setChannelChecked("c1", true));
  wait(service.setChannelChecked("c2", false));
  // Three writes leave two rows, since the second write for c1 changed its row.
  rows = wait(service.allChannelSelections());
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].isChecked());
  EXPECT_EQ(rows[1].channelId(), "c2");
}

}  // namespace
