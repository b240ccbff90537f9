#pragma once

#include "data/database/tables/app_tables.h"
#include "data/models/message_model.h"
#include "data/models/thread_model.h"

namespace quorvel {

// Model to row and back for the older messenger's tables. Every listed column
// of a partial row is present.
MessagesTableCompanion toMessagesCompanion(const MessageModel& message);
MessageStatusesTableCompanion toMessageStatusesCompanion(const MessageStatusModel& status);
MessageAttachmentsTableCompanion toMessageAttachmentsCompanion(const MessageAttachmentModel& attachment);
MessageUsersTableCompanion toMessageUsersCompanion(const MessageUserModel& user);
ThreadMembersTableCompanion toThreadMembersCompanion(const QString& threadId, const QString& userId);

// The row's own columns only: no statuses, attachments or sender.
MessageModel messageModelFromRow(const MessagesTableData& row);
MessageAttachmentModel messageAttachmentModelFromRow(const MessageAttachmentsTableData& row);
// No picture: the store adds the newest one.
MessageUserModel messageUserModelFromRow(const MessageUsersTableData& row);

}  // namespace quorvel
