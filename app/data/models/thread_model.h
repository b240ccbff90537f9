#pragma once

#include "core/value/value.h"
#include "data/models/message_model.h"
#include "data/models/message_user_model.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace quorvel {

// One conversation of the older messenger. The latest message id and the
// users are set by the store, never by the JSON reader.
struct ThreadModel final {
  core::Field<QString> id;
  core::Field<std::optional<qint64>> latestMessageId;
  core::Field<QStringList> memberIds;
  core::Field<std::optional<MessageModel>> latestMessage;
  core::Field<QList<MessageUserModel>> users;

  // Reads the messenger API's thread object: "id", "members", "latestMessage".
  static ThreadModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(ThreadModel, id, latestMessageId, memberIds, latestMessage, users)
};

}  // namespace quorvel
