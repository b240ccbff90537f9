/*
 * Defines the value members of the channel administration models, and reads a join request whose
 * server keys differ from its field names.
 */
#include "data/models/channel_admin_models.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(MemberModel)
QUORVEL_VALUE_DEFINE(MemberSuggestionModel)
QUORVEL_VALUE_DEFINE(JoinRequestModel)
QUORVEL_VALUE_DEFINE(ChannelCodeModel)

JoinRequestModel JoinRequestModel::read(const QJsonObject& json) {
  JoinRequestModel request = fromJson(json);
  const QJsonValue channelId = json.value(QStringLiteral("group_id"));
  // Replaces whatever the generic read put in channelId; a missing or non-text `group_id` gives an
  // empty id, not an error.
  request = request.with(&JoinRequestModel::channelId, channelId.isString() ? channelId.toString() : QString());
  const QJsonValue group = json.value(QStringLiteral("group"));
  // The rules exclude both nested objects from the generic read, so they are added here.
  if (group.isObject()) request = request.with(&JoinRequestModel::channel, ChannelModel::fromJson(group.toObject()));
  const QJsonValue user = json.value(QStringLiteral("user"));
  if (user.isObject()) request = request.with(&JoinRequestModel::user, ProfileModel::fromJson(user.toObject()));
  return request;
}

}  // namespace quorvel
