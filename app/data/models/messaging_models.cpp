/*
 * Supplies the hand-written functions behind the conversation value types, next to one macro line
 * per type. The payload of an outbox operation is kept as text and parsed anew on each payload()
 * call. For message types a single switch defines both directions, since the parser tries the
 * enumerators through the writer.
 */
#include "data/models/messaging_models.h"

#include <QJsonDocument>

namespace quorvel {

QUORVEL_VALUE_DEFINE(MessagingParticipantModel)
QUORVEL_VALUE_DEFINE(MessagingUserModel)
QUORVEL_VALUE_DEFINE(MessagingReceiptModel)
QUORVEL_VALUE_DEFINE(MessagingReplySnapshot)
QUORVEL_VALUE_DEFINE(MessagingAttachmentModel)
QUORVEL_VALUE_DEFINE(MessagingMessageModel)
QUORVEL_VALUE_DEFINE(MessagingThreadModel)
QUORVEL_VALUE_DEFINE(MessagingAttachmentUrlModel)
QUORVEL_VALUE_DEFINE(MessagingOutboxOpModel)
QUORVEL_VALUE_DEFINE(MessagingRemovedAttachment)

void MessagingRemovedAttachment::appendText(QString& out, const MessagingRemovedAttachment& value) {
  out += QStringLiteral("MessagingRemovedAttachment(") + value.id() + QStringLiteral(", localPath: ") +
         value.localPath().value_or(QStringLiteral("null")) + QLatin1Char(')');
}
QUORVEL_VALUE_DEFINE(MessagingStagedFile)
QUORVEL_VALUE_DEFINE(MessagingDraft)

QJsonObject MessagingOutboxOpModel::payload() const {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(payloadJson().toUtf8(), &error);
  // Both tests are needed: "[1]" parses without an error, yet object() on an array document would
  // quietly give an empty object.
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    throw core::JsonError(QStringLiteral("MessagingOutboxOpModel.payload: the payload of ") + id() +
                          QStringLiteral(" is not a JSON object"));
  }
  return document.object();
}

// The base is initialised before the members, so the error text is built while `path` is still
// whole; only then is it moved.
MessagingAttachmentError::MessagingAttachmentError(MessagingAttachmentErrorKind kind, QString path)
    : std::runtime_error(("MessagingAttachmentError(" + messagingName(kind) + ": " + path + ")").toStdString()),
      kind_(kind),
      path_(std::move(path)) {}

QString messagingMessageTypeWireText(MessagingMessageType type) {
  switch (type) {
    case MessagingMessageType::text: return QStringLiteral("text");
    case MessagingMessageType::groupCreated: return QStringLiteral("group_created");
    case MessagingMessageType::groupRenamed: return QStringLiteral("group_renamed");
    case MessagingMessageType::memberAdded: return QStringLiteral("member_added");
    case MessagingMessageType::memberLeft: return QStringLiteral("member_left");
    case MessagingMessageType::countdownChanged: return QStringLiteral("countdown_changed");
    case MessagingMessageType::unknown: break;
  }
  return QStringLiteral("unknown");
}

MessagingMessageType parseMessagingMessageType(const QString& text) {
  // Needs `unknown` to stay the last enumerator, as a type placed after it would never be tried.
  // "group_renamed" is found at i = 2.
  for (int i = 0; i <= int(MessagingMessageType::unknown); ++i) {
    const auto type = MessagingMessageType(i);
    if (messagingMessageTypeWireText(type) == text) return type;
  }
  return MessagingMessageType::unknown;
}

}  // namespace quorvel
