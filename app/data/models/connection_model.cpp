#include "data/models/connection_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(ConnectionModel)

ConnectionModel ConnectionModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "ConnectionModel";
  std::optional<ImageModel> picture;
  const QJsonValue pictureJson = json.value(QLatin1String("profile_picture"));
  if (pictureJson.isObject()) picture = ImageModel::fromJson(pictureJson.toObject());
  return ConnectionModel{.id = jsonread::requiredText(json, "id", where),
                         .fullName = jsonread::text(json, "full_name", where),
                         .profilePictureId = picture ? std::optional<QString>(picture->id()) : std::nullopt,
                         .profilePicture = picture};
}

}  // namespace quorvel
