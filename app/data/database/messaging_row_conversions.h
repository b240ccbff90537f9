#pragma once

#include "data/models/messaging_models.h"
#include "data/database/tables/messaging_tables.h"

namespace quorvel {

// Rows of the messaging mirror to models and models to partial rows. A
// partial row writes only what it carries, so server data never overwrites
// the columns only this device knows (local file, upload state, receipt
// acknowledgement).
MessagingThreadModel messagingThreadFromRow(const MessagingThreadsTableData& row,
                                            const QList<MessagingParticipantModel>& participants,
                                            const QList<MessagingUserModel>& users);
MessagingMessageModel messagingMessageFromRow(const MessagingMessagesTableData& row,
                                              const QList<MessagingAttachmentModel>& attachments,
                                              const std::optional<MessagingUserModel>& sender);
MessagingAttachmentModel messagingAttachmentFromRow(const MessagingAttachmentsTableData& row);
MessagingUserModel messagingUserFromRow(const MessagingUsersTableData& row);
MessagingParticipantModel messagingParticipantFromRow(const MessagingParticipantsTableData& row);
MessagingOutboxOpModel messagingOutboxOpFromRow(const MessagingOutboxTableData& row);
MessagingRemovedAttachment messagingRemovedAttachmentFromRow(const MessagingAttachmentsTableData& row);

// `now` stands in for a hiding time the model does not carry.
MessagingThreadsTableCompanion toMessagingThreadsCompanion(const MessagingThreadModel& thread, const QDateTime& now);
MessagingMessagesTableCompanion toMessagingMessagesCompanion(const MessagingMessageModel& message);
// A server attachment; `now` stands in for a creation time it lacks.
MessagingAttachmentsTableCompanion toMessagingAttachmentsCompanion(const MessagingAttachmentModel& attachment,
                                                                   const QString& messageId,
                                                                   std::optional<qint64> position,
                                                                   const QDateTime& now);
// A staged attachment of a pending message, with its local columns.
MessagingAttachmentsTableCompanion toMessagingPendingAttachmentsCompanion(const MessagingAttachmentModel& attachment,
                                                                          const QDateTime& now);
MessagingParticipantsTableCompanion toMessagingParticipantsCompanion(const MessagingParticipantModel& participant,
                                                                     const QString& threadId);
MessagingUsersTableCompanion toUsersCompanion(const MessagingUserModel& user);
MessagingOutboxTableCompanion toOutboxCompanion(const MessagingOutboxOpModel& op);

}  // namespace quorvel
