/*
 * Translates between the messaging mirror's rows, its models and the partial rows used for
 * writing. Reading decodes the JSON columns and the stored state names; writing encodes them
 * again, so both directions must change together. The two directions are not exact mirrors: some
 * columns are read but left out of the partial row, which is how values known only locally survive
 * a write of server data. In a partial row, a field assigned an empty value clears its column,
 * while a field never assigned leaves the column alone.
 */
#include "data/database/messaging_row_conversions.h"

#include "data/database/messaging_json.h"

namespace quorvel {

// Participants and users live in other tables, so the caller loads them and passes them in. The
// latest message is rebuilt from the summary columns of the thread row and does not need its
// message row.
MessagingThreadModel messagingThreadFromRow(const MessagingThreadsTableData& row,
                                            const QList<MessagingParticipantModel>& participants,
                                            const QList<MessagingUserModel>& users) {
  std::optional<MessagingMessageModel> latest;
  if (row.latestMessageId) {
    // The summary keeps one time and a deleted flag, so this time fills three fields. A summary
    // created at 10:00 and flagged deleted reads back with created, updated and deleted times of
    // 10:00; the true deletion time is only in the message row. Without a stored time, the
    // thread's update time stands in.
    const QDateTime at = row.latestMessageCreatedAt.value_or(row.updatedAt);
    latest = MessagingMessageModel{
        .id = *row.latestMessageId,
        .threadId = row.id,
        .senderId = row.latestMessageSenderId,
        .typeString = row.latestMessageType.value_or(QStringLiteral("text")),
        .textContent = row.latestMessageText,
        .deletedAt = row.latestMessageDeleted ? std::optional(at) : std::nullopt,
        .createdAt = at,
        .updatedAt = at,
        .attachments = decodeMessagingAttachmentSummaries(row.latestMessageAttachmentsJson),
        .sendState = MessagingSendState::sent};
  }
  // `hidden` is left empty on purpose of the round trip: toMessagingThreadsCompanion touches the
  // hiding column only when `hidden` is set, so a model read here and written back does not change
  // it. Whether the thread is hidden shows in `hiddenAt`.
  return MessagingThreadModel{.id = row.id,
                              .typeString = row.typeString,
                              .clientId = row.clientId,
                              .name = row.name,
                              .countdown = row.countdown,
                              .unreadCount = row.unreadCount,
                              .createdAt = row.createdAt,
                              .updatedAt = row.updatedAt,
                              .lastActivityAt = row.lastActivityAt,
                              .participants = participants,
                              .latestMessage = latest,
                              .hidden = std::nullopt,
                              .hiddenAt = row.hiddenAt,
                              .lastReadUpToId = row.lastReadUpToId,
                              .unreadCountedUpToId = row.unreadCountedUpToId,
                              .users = users};
}

// Attachments and sender come from the caller, since the row holds neither; an empty sender does
// not mean that the message has none, as `senderId` is still filled.
MessagingMessageModel messagingMessageFromRow(const MessagingMessagesTableData& row,
                                              const QList<MessagingAttachmentModel>& attachments,
                                              const std::optional<MessagingUserModel>& sender) {
  std::optional<QJsonObject> payload;
  // A stored payload that is not a JSON object fails the whole conversion with a format error, and
  // the column name is passed along to label it. A row without a payload skips the decoding.
  if (row.systemPayloadJson) payload = decodeMessagingObjectColumn(*row.systemPayloadJson, "system_payload_json");
  return MessagingMessageModel{.id = row.id,
                               .threadId = row.threadId,
                               .senderId = row.senderId,
                               .typeString = row.typeString,
                               .systemPayload = payload,
                               .clientId = row.clientId,
                               .textContent = row.textContent,
                               .deletedAt = row.deletedAt,
                               .editedAt = row.editedAt,
                               .countdownStart = row.countdownStart,
                               .countdownEnd = row.countdownEnd,
                               .createdAt = row.createdAt,
                               .updatedAt = row.updatedAt,
                               .receipts = decodeMessagingReceipts(row.receiptsJson),
                               .attachments = attachments,
                               .replyToId = row.replyToId,
                               .replySnapshot = decodeMessagingReplySnapshot(row.replySnapshotJson),
                               .sendState = parseMessaging(std::optional(row.sendState), MessagingSendState::sent),
                               .sender = sender};
}

// Reads the local columns too: client id, file path, upload state and upload error. Of the two
// writers below, only toMessagingPendingAttachmentsCompanion writes these back.
MessagingAttachmentModel messagingAttachmentFromRow(const MessagingAttachmentsTableData& row) {
  return MessagingAttachmentModel{
      .id = row.id,
      .clientId = row.clientId,
      .messageId = row.messageId,
      .userId = row.userId,
      .fileName = row.fileName,
      .mimeType = row.mimeType,
      .size = row.size,
      .width = row.width,
      .height = row.height,
      .hasThumbnail = row.hasThumbnail,
      .createdAt = row.createdAt,
      .position = row.position,
      .localPath = row.localPath,
      .uploadState = parseMessaging(std::optional(row.uploadState), MessagingUploadState::uploaded),
      .uploadError = row.uploadError};
}

MessagingUserModel messagingUserFromRow(const MessagingUsersTableData& row) {
  return MessagingUserModel{.id = row.id,
                            .firstName = row.firstName,
                            .lastName = row.lastName,
                            .fullName = row.fullName,
                            .country = row.country,
                            .profilePicture = decodeMessagingPicture(row.profilePictureJson)};
}

MessagingParticipantModel messagingParticipantFromRow(const MessagingParticipantsTableData& row) {
  return MessagingParticipantModel{.id = row.id, .userId = row.userId};
}

// The operation and state columns hold names, the counterpart of what toOutboxCompanion writes
// with messagingName. Changing a name would affect records already queued on disk.
MessagingOutboxOpModel messagingOutboxOpFromRow(const MessagingOutboxTableData& row) {
  return MessagingOutboxOpModel{.id = row.id,
                                .opType = parseMessaging(std::optional(row.opType), MessagingOutboxOpType::send),
                                .threadId = row.threadId,
                                .messageId = row.messageId,
                                .clientId = row.clientId,
                                .payloadJson = row.payloadJson,
                                .state = parseMessaging(std::optional(row.state), MessagingOutboxState::queued),
                                .attempts = row.attempts,
                                .lastError = row.lastError,
                                .createdAt = row.createdAt,
                                .sequence = row.sequence};
}

// Keeps the id and the local path, so the file can still be found once the row itself is gone.
MessagingRemovedAttachment messagingRemovedAttachmentFromRow(const MessagingAttachmentsTableData& row) {
  return MessagingRemovedAttachment{.id = row.id, .localPath = row.localPath};
}

// The read mark and the unread counting mark, which messagingThreadFromRow does read, are not
// assigned here, so an upsert of a server thread cannot reset them. Participants and users are not
// part of the row either.
MessagingThreadsTableCompanion toMessagingThreadsCompanion(const MessagingThreadModel& thread, const QDateTime& now) {
  MessagingThreadsTableCompanion c;
  c.id = thread.id();
  c.typeString = thread.typeString();
  c.clientId = thread.clientId();
  c.name = thread.name();
  c.countdown = thread.countdown();
  c.unreadCount = thread.unreadCount();
  c.createdAt = thread.createdAt();
  c.updatedAt = thread.updatedAt();
  c.lastActivityAt = thread.lastActivityAt();
  const std::optional<MessagingMessageModel>& latest = thread.latestMessage();
  // These summary fields are assigned in both cases, so a thread that no longer has a latest
  // message gets its old summary cleared instead of keeping a stale one.
  c.latestMessageId = latest ? std::optional(latest->id()) : std::nullopt;
  c.latestMessageType = latest ? std::optional(latest->typeString()) : std::nullopt;
  c.latestMessageSenderId = latest ? latest->senderId() : std::nullopt;
  c.latestMessageText = latest ? latest->textContent() : std::nullopt;
  c.latestMessageCreatedAt = latest ? std::optional(latest->createdAt()) : std::nullopt;
  // Only the fact of deletion is kept, not its time. Without a latest message the flag is false.
  c.latestMessageDeleted = latest && latest->deletedAt().has_value();
  c.latestMessageAttachmentsJson =
      latest ? encodeMessagingAttachmentSummaries(latest->attachments()) : std::optional<QString>();
  // Three cases: `hidden` absent leaves the column as it is; true stores the model's own hiding
  // time, or `now` if it has none; false clears the column and so shows the thread again.
  if (thread.hidden()) {
    c.hiddenAt = *thread.hidden() ? std::optional(thread.hiddenAt().value_or(now)) : std::optional<QDateTime>();
  }
  return c;
}

// Attachments and the sender are not in this row and must be written separately. Optional fields
// such as the text or the deletion time are assigned even when empty, so the model's state
// replaces the stored one.
MessagingMessagesTableCompanion toMessagingMessagesCompanion(const MessagingMessageModel& message) {
  MessagingMessagesTableCompanion c;
  c.id = message.id();
  c.threadId = message.threadId();
  c.senderId = message.senderId();
  c.typeString = message.typeString();
  c.systemPayloadJson = message.systemPayload() ? std::optional(compactJson(*message.systemPayload())) : std::nullopt;
  c.clientId = message.clientId();
  c.textContent = message.textContent();
  c.deletedAt = message.deletedAt();
  c.editedAt = message.editedAt();
  c.countdownStart = message.countdownStart();
  c.countdownEnd = message.countdownEnd();
  c.createdAt = message.createdAt();
  c.updatedAt = message.updatedAt();
  // The exception to that rule: a message without receipts leaves the stored ones untouched, while
  // an empty list is encoded and does replace them.
  if (message.receipts()) c.receiptsJson = encodeMessagingReceipts(*message.receipts());
  c.replyToId = message.replyToId();
  c.replySnapshotJson = encodeMessagingReplySnapshot(message.replySnapshot());
  c.sendState = messagingName(message.sendState());
  return c;
}

// `messageId` is given by the caller and wins over the attachment's own. The client id, local
// path, upload state and upload error are left unassigned, so storing the server's version keeps
// what this device knows about the file.
MessagingAttachmentsTableCompanion toMessagingAttachmentsCompanion(const MessagingAttachmentModel& attachment,
                                                                   const QString& messageId,
                                                                   std::optional<qint64> position,
                                                                   const QDateTime& now) {
  MessagingAttachmentsTableCompanion c;
  c.id = attachment.id();
  c.messageId = messageId;
  c.userId = attachment.userId();
  c.fileName = attachment.fileName();
  c.mimeType = attachment.mimeType();
  c.size = attachment.size();
  c.width = attachment.width();
  c.height = attachment.height();
  c.hasThumbnail = attachment.hasThumbnail();
  c.createdAt = attachment.createdAt().value_or(now);
  // Presence decides, not the value: a given position of 0 beats an attachment position of 3, and
  // only an empty `position` falls back to 3.
  c.position = position.value_or(attachment.position());
  return c;
}

// Starts from the server form and adds the four local columns. An attachment without a message id
// gets an empty one, so pending attachments should carry the id of their message before they come
// here.
MessagingAttachmentsTableCompanion toMessagingPendingAttachmentsCompanion(const MessagingAttachmentModel& attachment,
                                                                          const QDateTime& now) {
  MessagingAttachmentsTableCompanion c = toMessagingAttachmentsCompanion(
      attachment, attachment.messageId().value_or(QString()), attachment.position(), now);
  c.clientId = attachment.clientId();
  c.localPath = attachment.localPath();
  c.uploadState = messagingName(attachment.uploadState());
  c.uploadError = attachment.uploadError();
  return c;
}

// The participant model does not know its thread, so the caller must supply the id.
MessagingParticipantsTableCompanion toMessagingParticipantsCompanion(const MessagingParticipantModel& participant,
                                                                     const QString& threadId) {
  MessagingParticipantsTableCompanion c;
  c.id = participant.id();
  c.threadId = threadId;
  c.userId = participant.userId();
  return c;
}

MessagingUsersTableCompanion toUsersCompanion(const MessagingUserModel& user) {
  MessagingUsersTableCompanion c;
  c.id = user.id();
  c.firstName = user.firstName();
  c.lastName = user.lastName();
  c.fullName = user.fullName();
  c.country = user.country();
  // A user without a picture clears the stored one, because the field is assigned in both cases.
  c.profilePictureJson =
      user.profilePicture() ? std::optional(encodeMessagingPicture(*user.profilePicture())) : std::nullopt;
  return c;
}

MessagingOutboxTableCompanion toOutboxCompanion(const MessagingOutboxOpModel& op) {
  MessagingOutboxTableCompanion c;
  c.id = op.id();
  c.opType = messagingName(op.opType());
  c.threadId = op.threadId();
  c.messageId = op.messageId();
  c.clientId = op.clientId();
  c.payloadJson = op.payloadJson();
  c.state = messagingName(op.state());
  c.attempts = op.attempts();
  c.lastError = op.lastError();
  c.createdAt = op.createdAt();
  // A sequence of 0 or less means that none has been given yet, and the field then stays out of
  // the row. An operation read back with sequence 7 keeps its 7 when written again.
  if (op.sequence() > 0) c.sequence = op.sequence();
  return c;
}

}  // namespace quorvel
