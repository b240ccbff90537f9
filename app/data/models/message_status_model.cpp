/*
 * Checks the statuses object of a message and turns it into per-user time maps or into a flat list
 * of rows. Both paths go through statusMember, so they accept and reject the same input.
 */
#include "data/models/message_status_model.h"

#include <QJsonObject>

namespace quorvel {

QUORVEL_VALUE_DEFINE(MessageStatusModel)

namespace {

// The order here sets the order of the rows, and the loop over three indexes below relies on this
// length.
const char* const kMessageStatusKinds[] = {"read", "received", "sent"};

// An absent kind fails, while an empty object is accepted and gives no entries.
QJsonObject statusMember(const QJsonObject& statuses, const char* kind) {
  const QJsonValue member = statuses.value(QLatin1String(kind));
  if (!member.isObject()) {
    throw core::JsonError(QStringLiteral("statuses.%1: expected an object").arg(QLatin1String(kind)));
  }
  const QJsonObject object = member.toObject();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it.value().isDouble()) {
      throw core::JsonError(
          QStringLiteral("statuses.%1.%2: expected a number").arg(QLatin1String(kind), it.key()));
    }
  }
  // Every value is known to be a number from here on, so callers convert without checking again.
  return object;
}

QHash<QString, qint64> statusTimes(const QJsonObject& object) {
  QHash<QString, qint64> times;
  for (auto it = object.begin(); it != object.end(); ++it) times.insert(it.key(), it.value().toInteger());
  return times;
}

}  // namespace

QDateTime messengerTime(qint64 epochMilliseconds) {
  return QDateTime::fromMSecsSinceEpoch(epochMilliseconds).toLocalTime();
}

MessageStatusMaps parseMessageStatusMaps(const QJsonObject& statuses) {
  return MessageStatusMaps{
      .read = statusTimes(statusMember(statuses, "read")),
      .received = statusTimes(statusMember(statuses, "received")),
      .sent = statusTimes(statusMember(statuses, "sent")),
  };
}

QList<MessageStatusModel> messageStatusesFromJson(qint64 messageId, const QJsonObject& statuses) {
  QList<QJsonObject> members;
  // All three kinds are checked before the first row is built.
  for (const char* kind : kMessageStatusKinds) members.append(statusMember(statuses, kind));
  QList<MessageStatusModel> rows;
  // For example, read {"a": 1000}, received {} and sent {"a": 500, "b": 600} give three rows: read
  // a, sent a, sent b.
  for (int i = 0; i < 3; ++i) {
    for (auto it = members[i].begin(); it != members[i].end(); ++it) {
      rows.append(MessageStatusModel{
          .messageId = messageId,
          .userId = it.key(),
          .statusType = QLatin1String(kMessageStatusKinds[i]),
          .date = messengerTime(it.value().toInteger()),
      });
    }
  }
  return rows;
}

}  // namespace quorvel
