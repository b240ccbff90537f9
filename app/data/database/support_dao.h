#pragma once

#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of key-value flags, resolved addresses, the engagement queues, the
// registration draft and the invitation checklist.
class SupportDao : public DatabaseAccessor {
 public:
  explicit SupportDao(AppDatabase& database);

  const ConfigTable& config() const;
  const ResolvedUrlsTable& resolvedUrls() const;
  const ViewsTable& views() const;
  const VideoWatchEventsTable& videoWatchEvents() const;
  const NewUsersTable& newUsers() const;
  const UserInviteChannelsTable& userInviteChannels() const;
};

}  // namespace quorvel
