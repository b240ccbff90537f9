#pragma once

#include "core/value/value.h"

namespace quorvel {

// A file attached to a message of the older messenger (camelCase keys on the
// wire, snake_case in the JSON this class writes).
struct MessageAttachmentModel final {
  core::Field<QString> id;
  core::Field<QString> ownerId;
  core::Field<qint64> messageId = 0;
  core::Field<QString> fileName;
  core::Field<QString> mimeType;

  static MessageAttachmentModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(MessageAttachmentModel, id, ownerId, messageId, fileName, mimeType)
};

}  // namespace quorvel
