#include "data/database/messenger_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

MessengerDao::MessengerDao(AppDatabase& database) : DatabaseAccessor(database) {}

const MessagesTable& MessengerDao::messages() const { return attachedDatabase().messages(); }
const ThreadsTable& MessengerDao::threads() const { return attachedDatabase().threads(); }
const MessageStatusesTable& MessengerDao::messageStatuses() const { return attachedDatabase().messageStatuses(); }
const MessageAttachmentsTable& MessengerDao::messageAttachments() const {
  return attachedDatabase().messageAttachments();
}
const ThreadMembersTable& MessengerDao::threadMembers() const { return attachedDatabase().threadMembers(); }
const MessageUsersTable& MessengerDao::messageUsers() const { return attachedDatabase().messageUsers(); }

}  // namespace quorvel
