#pragma once

#include "core/value/value.h"
#include "data/models/image_model.h"

#include <optional>

namespace quorvel {

// A person as the older messenger shows them, read from the core API's
// message-users answers (snake_case keys). The names read as empty texts when
// absent or null.
struct MessageUserModel final {
  core::Field<QString> id;
  core::Field<QString> firstName;
  core::Field<QString> lastName;
  core::Field<QString> fullName;
  core::Field<QString> country;
  core::Field<std::optional<ImageModel>> profilePicture;

  static MessageUserModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(MessageUserModel, id, firstName, lastName, fullName, country, profilePicture)
};

}  // namespace quorvel
