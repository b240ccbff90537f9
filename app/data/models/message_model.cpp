/*
 * Reads one messenger message, with its attachments, from JSON and tells whether a message is
 * still pending. Numbers are checked here and texts by the jsonread helpers; either throws
 * core::JsonError, so a bad member yields no partly filled message. Times pass through
 * messengerTime.
 */
#include "data/models/message_model.h"

#include "data/models/json_read.h"

#include <QJsonArray>

namespace quorvel {

QUORVEL_VALUE_DEFINE(MessageModel)

namespace {

// JSON has one number kind, so isDouble() also holds for whole numbers; absent and null fail it.
qint64 requiredMessageInteger(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (!value.isDouble()) {
    throw core::JsonError(QStringLiteral("MessageModel.%1: expected a number").arg(QLatin1String(key)));
  }
  return value.toInteger();
}

std::optional<QDateTime> optionalMessageTime(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  // Without this test a message never edited or deleted would fail the number check below.
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) {
    throw core::JsonError(QStringLiteral("MessageModel.%1: expected a number").arg(QLatin1String(key)));
  }
  return messengerTime(value.toInteger());
}

}  // namespace

MessageModel MessageModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "MessageModel";
  QList<MessageAttachmentModel> attachments;
  const QJsonValue attachmentsJson = json.value(QLatin1String("attachments"));
  if (!attachmentsJson.isUndefined() && !attachmentsJson.isNull()) {
    if (!attachmentsJson.isArray()) throw core::JsonError(QStringLiteral("MessageModel.attachments: expected an array"));
    for (const QJsonValue& attachment : attachmentsJson.toArray()) {
      // One bad entry rejects the whole message rather than being skipped.
      if (!attachment.isObject()) throw core::JsonError(QStringLiteral("MessageModel.attachments: expected an object"));
      attachments.append(MessageAttachmentModel::fromJson(attachment.toObject()));
    }
  }
  // The "sender" key carries the person's id and goes to senderId; the sender field itself stays
  // none.
  return MessageModel{
      .id = requiredMessageInteger(json, "id"),
      .date = messengerTime(requiredMessageInteger(json, "date")),
      .senderId = jsonread::requiredText(json, "sender", where),
      .textContent = jsonread::text(json, "textContent", where),
      .messageThreadId = jsonread::requiredText(json, "messageThreadId", where),
      .isTemp = false,
      .editedAt = optionalMessageTime(json, "editedAt"),
      .deletedAt = optionalMessageTime(json, "deletedAt"),
      .attachments = std::move(attachments),
  };
}

// The epoch test does not depend on the time zone: a date read from 0 still gives 0 after
// conversion to local time.
bool MessageModel::isPendingMessengerMessage() const { return id() < 0 || date().toMSecsSinceEpoch() == 0; }

}  // namespace quorvel
