/*
 * Reads a conversation from the messenger API's JSON, failing on the first value of the wrong
 * kind.
 */
#include "data/models/thread_model.h"

#include "data/models/json_read.h"

#include <QJsonArray>

namespace quorvel {

QUORVEL_VALUE_DEFINE(ThreadModel)

ThreadModel ThreadModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "ThreadModel";
  QStringList members;
  const QJsonValue membersJson = json.value(QLatin1String("members"));
  // A missing or null "members" leaves the list empty, but one entry that is not a text rejects
  // the whole thread.
  if (!membersJson.isUndefined() && !membersJson.isNull()) {
    if (!membersJson.isArray()) throw core::JsonError(QStringLiteral("ThreadModel.members: expected an array"));
    for (const QJsonValue& member : membersJson.toArray()) {
      if (!member.isString()) throw core::JsonError(QStringLiteral("ThreadModel.members: expected a text"));
      members.append(member.toString());
    }
  }
  std::optional<MessageModel> latest;
  if (auto object = jsonread::optionalObject(json, "latestMessage", where)) latest = MessageModel::fromJson(*object);
  // latestMessageId and users are left at their defaults here, even when a latest message was
  // read.
  return ThreadModel{
      .id = jsonread::requiredText(json, "id", where),
      .memberIds = std::move(members),
      .latestMessage = std::move(latest),
  };
}

}  // namespace quorvel
