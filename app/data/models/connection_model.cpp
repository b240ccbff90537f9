/*
 * Reads the person behind a post or comment from JSON through a small key table, and derives the
 * picture id from the nested picture.
 */
#include "data/models/connection_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(ConnectionModel)

ConnectionModel ConnectionModel::fromJson(const QJsonObject& object) {
  constexpr const char* where = "ConnectionModel";
  // The values index kKeys, so both lists must keep the same order; kKeyCount stays last to size
  // them.
  enum Key : std::size_t { kFullName, kId, kProfilePicture, kKeyCount };
  static constexpr std::array<std::string_view, kKeyCount> kKeys{"full_name", "id", "profile_picture"};
  static const jsonread::ObjectKeys<kKeyCount> kObjectKeys(kKeys);
  const jsonread::ObjectMembers<kKeyCount> json(object, kObjectKeys);
  std::optional<ImageModel> picture;
  const jsonread::Member pictureJson = json.value(kProfilePicture);
  // The type test comes first, so null or a text leaves both the picture and its id none without
  // failing the read.
  if (pictureJson.isObject()) picture = jsonread::readValue<ImageModel>(pictureJson.toObject());
  // Initializers run in order: the picture id is taken before the picture moves.
  return ConnectionModel{.id = jsonread::requiredText(json.value(kId), "id", where),
                         .fullName = jsonread::text(json.value(kFullName), "full_name", where),
                         .profilePictureId = picture ? std::optional<QString>(picture->id()) : std::nullopt,
                         .profilePicture = std::move(picture)};
}

}  // namespace quorvel
