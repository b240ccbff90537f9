/*
 * Reads a comment from the server's JSON, together with its nested owner and mentions. The owner
 * is read first because three flat owner fields are derived from it. A value of the wrong shape in
 * the mentions fails the whole read with core::JsonError, so no partly read comment is returned.
 */
#include "data/models/comment_model.h"

#include "data/models/json_read.h"

#include <QJsonArray>

namespace quorvel {

QUORVEL_VALUE_DEFINE(CommentModel)

CommentModel CommentModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "CommentModel";
  std::optional<ConnectionModel> owner;
  // Without an owner object, the owner and the three fields derived from it are all none.
  if (auto object = jsonread::optionalObject(json, "owner", where)) owner = ConnectionModel::fromJson(*object);
  QList<MentionModel> mentions;
  const QJsonValue mentionsJson = json.value(QLatin1String("mentions"));
  // An absent or null list means no mentions; any other value that isn't an array is an error.
  if (!mentionsJson.isUndefined() && !mentionsJson.isNull()) {
    if (!mentionsJson.isArray()) throw core::JsonError(QStringLiteral("CommentModel.mentions: expected an array"));
    for (const QJsonValue& mention : mentionsJson.toArray()) {
      // One bad element rejects the comment instead of being skipped.
      if (!mention.isObject()) throw core::JsonError(QStringLiteral("CommentModel.mentions: expected an object"));
      mentions.append(MentionModel::fromJson(mention.toObject()));
    }
  }
  return CommentModel{
      .id = jsonread::requiredText(json, "id", where),
      .body = jsonread::text(json, "body", where),
      .postId = jsonread::optionalText(json, "post_id", where),
      .createdAt = jsonread::optionalDateTime(json, "created_at", where),
      .updatedAt = jsonread::optionalDateTime(json, "updated_at", where),
      .isUpdated = jsonread::flag(json, "is_updated", where),
      .isEditable = jsonread::flag(json, "is_editable", where),
      .isDeleted = jsonread::flag(json, "is_deleted", where),
      .isLiked = jsonread::flag(json, "is_liked", where),
      .likeCount = static_cast<int>(jsonread::integer(json, "like_count", where)),
      .ownerId = owner ? std::optional<QString>(owner->id()) : std::nullopt,
      .ownerFullName = owner ? std::optional<QString>(owner->fullName()) : std::nullopt,
      .ownerProfilePictureId = owner ? owner->profilePictureId() : std::nullopt,
      .owner = owner,
      .mentions = mentions,
  };
}

}  // namespace quorvel
