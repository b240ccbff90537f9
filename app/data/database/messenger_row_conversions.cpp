/*
 * Copies values between the older messenger's models and the rows of its tables, field by field
 * and without touching the database. On the way in each value is passed on as the model holds it;
 * on the way out the times of a message are turned into local time. Each function sees one row or
 * model alone, so a caller that needs a whole message converts its parts one by one and puts them
 * together itself.
 */
#include "data/database/messenger_row_conversions.h"

namespace quorvel {

namespace {
// A missing time stays missing instead of becoming an invalid date, so "never edited" and "not
// deleted" survive the reading. Only the representation changes, not the instant: 10:00 UTC
// becomes 12:00 on a device at UTC+2.
std::optional<QDateTime> localTimeOf(const std::optional<QDateTime>& time) {
  if (!time) return std::nullopt;
  return time->toLocalTime();
}
}  // namespace

// The message's statuses and attachments are not part of this row; they need their own companions
// and their own writes.
MessagesTableCompanion toMessagesCompanion(const MessageModel& message) {
  return MessagesTableCompanion{
      .id = message.id(),
      .date = message.date(),
      .editedAt = message.editedAt(),
      .deletedAt = message.deletedAt(),
      .senderId = message.senderId(),
      .textContent = message.textContent(),
      .messageThreadId = message.messageThreadId(),
      .isTemp = message.isTemp(),
  };
}

MessageStatusesTableCompanion toMessageStatusesCompanion(const MessageStatusModel& status) {
  return MessageStatusesTableCompanion{
      .messageId = status.messageId(),
      .userId = status.userId(),
      .statusType = status.statusType(),
      .date = status.date(),
  };
}

MessageAttachmentsTableCompanion toMessageAttachmentsCompanion(const MessageAttachmentModel& attachment) {
  return MessageAttachmentsTableCompanion{
      .id = attachment.id(),
      .ownerId = attachment.ownerId(),
      .messageId = attachment.messageId(),
      .fileName = attachment.fileName(),
      .mimeType = attachment.mimeType(),
  };
}

MessageUsersTableCompanion toMessageUsersCompanion(const MessageUserModel& user) {
  return MessageUsersTableCompanion{
      .id = user.id(),
      .firstName = user.firstName(),
      .lastName = user.lastName(),
      .fullName = user.fullName(),
      .country = user.country(),
  };
}

// A membership is nothing but the pair of ids, so it is built from them directly and not from a
// model.
ThreadMembersTableCompanion toThreadMembersCompanion(const QString& threadId, const QString& userId) {
  return ThreadMembersTableCompanion{.threadId = threadId, .userId = userId};
}

MessageModel messageModelFromRow(const MessagesTableData& row) {
  return MessageModel{
      .id = row.id,
      .date = row.date.toLocalTime(),
      .senderId = row.senderId,
      .textContent = row.textContent,
      .messageThreadId = row.messageThreadId,
      .isTemp = row.isTemp,
      .editedAt = localTimeOf(row.editedAt),
      .deletedAt = localTimeOf(row.deletedAt),
  };
}

MessageAttachmentModel messageAttachmentModelFromRow(const MessageAttachmentsTableData& row) {
  return MessageAttachmentModel{
      .id = row.id,
      .ownerId = row.ownerId,
      .messageId = row.messageId,
      .fileName = row.fileName,
      .mimeType = row.mimeType,
  };
}

MessageUserModel messageUserModelFromRow(const MessageUsersTableData& row) {
  return MessageUserModel{
      .id = row.id,
      .firstName = row.firstName,
      .lastName = row.lastName,
      .fullName = row.fullName,
      .country = row.country,
  };
}

}  // namespace quorvel
