#pragma once

#include "data/models/image_model.h"

namespace quorvel {

// The person shown as the owner of a post or comment.
struct ConnectionModel final {
  core::Field<QString> id;
  core::Field<QString> fullName;
  core::Field<std::optional<QString>> profilePictureId;
  core::Field<std::optional<ImageModel>> profilePicture;

  // A `profile_picture` that is not an object is ignored; the picture id is
  // the nested image's id.
  static ConnectionModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(ConnectionModel, id, fullName, profilePictureId, profilePicture)
};

}  // namespace quorvel
