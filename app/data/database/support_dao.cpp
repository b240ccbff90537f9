#include "data/database/support_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

SupportDao::SupportDao(AppDatabase& database) : DatabaseAccessor(database) {}

const ConfigTable& SupportDao::config() const { return attachedDatabase().config(); }
const ResolvedUrlsTable& SupportDao::resolvedUrls() const { return attachedDatabase().resolvedUrls(); }
const ViewsTable& SupportDao::views() const { return attachedDatabase().views(); }
const VideoWatchEventsTable& SupportDao::videoWatchEvents() const { return attachedDatabase().videoWatchEvents(); }
const NewUsersTable& SupportDao::newUsers() const { return attachedDatabase().newUsers(); }
const UserInviteChannelsTable& SupportDao::userInviteChannels() const {
  return attachedDatabase().userInviteChannels();
}

}  // namespace quorvel
