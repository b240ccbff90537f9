#pragma once

#include "core/value/value.h"
#include "data/models/message_attachment_model.h"
#include "data/models/message_status_model.h"
#include "data/models/message_user_model.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace quorvel {

// One message of the older messenger. A message written here before the
// server answered carries a temporary id (the send time in epoch
// milliseconds) and isTemp. The statuses and the sender are filled in by the
// store, never by the JSON reader.
struct MessageModel final {
  core::Field<qint64> id = 0;
  core::Field<QDateTime> date;
  core::Field<QString> senderId;
  core::Field<QString> textContent;
  core::Field<QString> messageThreadId;
  core::Field<bool> isTemp = false;
  core::Field<std::optional<QDateTime>> editedAt;
  core::Field<std::optional<QDateTime>> deletedAt;
  core::Field<QList<MessageStatusModel>> read;
  core::Field<QList<MessageStatusModel>> received;
  core::Field<QList<MessageStatusModel>> sent;
  core::Field<QList<MessageAttachmentModel>> attachments;
  core::Field<std::optional<MessageUserModel>> sender;

  // Reads the messenger API's message object (camelCase keys, epoch
  // milliseconds). A "statuses" member is left for the caller.
  static MessageModel fromJson(const QJsonObject& json);

  // A message still on its way: a negative id, or a date at the epoch itself.
  bool isPendingMessengerMessage() const;

  QUORVEL_MODEL_DECL(MessageModel, id, date, senderId, textContent, messageThreadId, isTemp, editedAt, deletedAt,
                     read, received, sent, attachments, sender)
};

}  // namespace quorvel
