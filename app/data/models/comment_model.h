/*
 * Declares the comment value, which holds its owner both as a nested object and as flat fields,
 * and its mentions as a list.
 */
#pragma once

#include "data/models/connection_model.h"
#include "data/models/mention_model.h"

#include <QList>

namespace quorvel {

// A comment on a post. The owner's id, name and picture id are derived from
// the nested owner.
struct CommentModel final {
  core::Field<QString> id;
  core::Field<QString> body;
  core::Field<std::optional<QString>> postId;
  core::Field<std::optional<QDateTime>> createdAt;
  core::Field<std::optional<QDateTime>> updatedAt;
  core::Field<bool> isUpdated = false;
  core::Field<bool> isEditable = false;
  core::Field<bool> isDeleted = false;
  core::Field<bool> isLiked = false;
  core::Field<int> likeCount = 0;
  // Filled from `owner` when the JSON is read; code that replaces the owner must set these three
  // fields too, or they disagree.
  core::Field<std::optional<QString>> ownerId;
  core::Field<std::optional<QString>> ownerFullName;
  core::Field<std::optional<QString>> ownerProfilePictureId;
  core::Field<std::optional<ConnectionModel>> owner;
  core::Field<QList<MentionModel>> mentions;

  // Throws core::JsonError when `mentions` is neither absent, null nor an array of objects.
  static CommentModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(CommentModel, id, body, postId, createdAt, updatedAt, isUpdated, isEditable, isDeleted, isLiked,
                     likeCount, ownerId, ownerFullName, ownerProfilePictureId, owner, mentions)
};

}  // namespace quorvel
