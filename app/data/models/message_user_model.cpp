/*
 * Reads a messenger person from JSON. Only the id is required; a picture that is absent or null
 * stays none, and one that is present is read by ImageModel::fromJson.
 */
#include "data/models/message_user_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(MessageUserModel)

MessageUserModel MessageUserModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "MessageUserModel";
  std::optional<ImageModel> picture;
  // A picture of another kind than object throws here, before the id is looked at.
  if (auto object = jsonread::optionalObject(json, "profile_picture", where)) picture = ImageModel::fromJson(*object);
  return MessageUserModel{
      .id = jsonread::requiredText(json, "id", where),
      .firstName = jsonread::text(json, "first_name", where),
      .lastName = jsonread::text(json, "last_name", where),
      .fullName = jsonread::text(json, "full_name", where),
      .country = jsonread::text(json, "country", where),
      .profilePicture = std::move(picture),
  };
}

}  // namespace quorvel
