/*
 * Holds the value class for a mentioned person; its JSON rules mark only the id as required, and
 * the picture may be none.
 */
#pragma once

#include "data/models/image_model.h"

namespace quorvel {

// A person mentioned in a comment.
struct MentionModel final {
  core::Field<QString> id;
  core::Field<QString> fullName;
  core::Field<QString> country;
  core::Field<std::optional<ImageModel>> profilePicture;

  static constexpr std::array jsonRules{core::JsonRule{.field = "id", .required = true}};

  QUORVEL_MODEL_DECL(MentionModel, id, fullName, country, profilePicture)
};

}  // namespace quorvel
