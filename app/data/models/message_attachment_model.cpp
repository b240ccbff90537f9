/*
 * Reads an attachment from the messenger's JSON. A missing id or messageId throws core::JsonError,
 * while the other texts become empty when absent or null.
 */
#include "data/models/message_attachment_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(MessageAttachmentModel)

MessageAttachmentModel MessageAttachmentModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "MessageAttachmentModel";
  const QJsonValue messageId = json.value(QLatin1String("messageId"));
  // Absent and null are not numbers either, so they fail here instead of reading as 0.
  if (!messageId.isDouble()) throw core::JsonError(QStringLiteral("MessageAttachmentModel.messageId: expected a number"));
  return MessageAttachmentModel{
      .id = jsonread::requiredText(json, "id", where),
      .ownerId = jsonread::text(json, "ownerId", where),
      .messageId = messageId.toInteger(),
      .fileName = jsonread::text(json, "fileName", where),
      .mimeType = jsonread::text(json, "mimeType", where),
  };
}

}  // namespace quorvel
