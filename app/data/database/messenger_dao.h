#pragma once

#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of the older messenger's local copy.
class MessengerDao : public DatabaseAccessor {
 public:
  explicit MessengerDao(AppDatabase& database);

  const MessagesTable& messages() const;
  const ThreadsTable& threads() const;
  const MessageStatusesTable& messageStatuses() const;
  const MessageAttachmentsTable& messageAttachments() const;
  const ThreadMembersTable& threadMembers() const;
  const MessageUsersTable& messageUsers() const;
};

}  // namespace quorvel
