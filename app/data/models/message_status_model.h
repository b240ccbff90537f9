#pragma once

#include "core/value/value.h"
#include "data/models/message_user_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

namespace quorvel {

// One delivery state ("sent", "received" or "read") of one message for one
// person.
struct MessageStatusModel final {
  core::Field<qint64> messageId = 0;
  core::Field<QString> userId;
  core::Field<QString> statusType;
  core::Field<QDateTime> date;
  core::Field<std::optional<MessageUserModel>> user;

  QUORVEL_MODEL_DECL(MessageStatusModel, messageId, userId, statusType, date, user)
};

// The statuses object that travels with messages: for "read", "received" and
// "sent", the time in epoch milliseconds per user id.
struct MessageStatusMaps {
  QHash<QString, qint64> read;
  QHash<QString, qint64> received;
  QHash<QString, qint64> sent;
};

// Reads the statuses object; each of its three members must be an object of
// integer times. Throws core::JsonError otherwise.
MessageStatusMaps parseMessageStatusMaps(const QJsonObject& statuses);

// The status rows of one message from a statuses object, in the order read,
// received, sent (each kind in the order of its object's keys).
QList<MessageStatusModel> messageStatusesFromJson(qint64 messageId, const QJsonObject& statuses);

// Epoch milliseconds as a local date-time.
QDateTime messengerTime(qint64 epochMilliseconds);

}  // namespace quorvel
