#pragma once

#include "core/value/value.h"
#include "data/models/image_model.h"

#include <optional>

namespace quorvel {

// The person a notification is about, from the payload's "user" object. The
// names read as empty texts when absent or null.
struct NotificationUserModel final {
  core::Field<QString> id;
  core::Field<QString> fullName;
  core::Field<QString> firstName;
  core::Field<QString> lastName;
  core::Field<std::optional<ImageModel>> profilePicture;

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "id", .required = true},
  };

  QUORVEL_MODEL_DECL(NotificationUserModel, id, fullName, firstName, lastName, profilePicture)
};

}  // namespace quorvel
