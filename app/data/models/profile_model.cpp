/*
 * Reads a profile from the server's nested JSON into flat fields and builds a ProfileLocation back
 * from them on request. fromJson takes the picture, background, location and blocker apart first,
 * then fills the profile in one initializer; location() later uses only the three flat location
 * fields. The text form goes through appendText, which hides the phone number.
 */
#include "data/models/profile_model.h"

#include "core/value/hidden_fields_text.h"
#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(ProfileModel)

void ProfileModel::appendText(QString& out, const ProfileModel& value) {
  // The name must match the field's spelling in the struct, not the wire key "phone_number".
  core::appendHidingFields(out, value, {"phoneNumber"});
}

ProfileModel ProfileModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "ProfileModel";
  std::optional<ImageModel> picture;
  // The pictures are kept in locals because each is used twice: as the model and as the source of
  // its id field. No separate picture id is read from the JSON.
  if (auto object = jsonread::optionalObject(json, "profile_picture", where)) picture = ImageModel::fromJson(*object);
  std::optional<ImageModel> background;
  if (auto object = jsonread::optionalObject(json, "background_image", where)) {
    background = ImageModel::fromJson(*object);
  }
  std::optional<QString> address;
  std::optional<QString> country;
  std::optional<qint64> locationId;
  // The three parts are read independently, so a location without an id still fills address and
  // country, though location() then returns none. The longer prefix makes errors name the nested
  // object.
  if (auto location = jsonread::optionalObject(json, "location", where)) {
    address = jsonread::optionalText(*location, "address", "ProfileModel.location");
    country = jsonread::optionalText(*location, "country", "ProfileModel.location");
    locationId = jsonread::optionalInteger(*location, "id", "ProfileModel.location");
  }
  std::optional<QString> blockedByName;
  // The blocker's name does not depend on "blocked_at"; either can be present without the other.
  if (auto blocker = jsonread::optionalObject(json, "blocked_by", where)) {
    blockedByName = jsonread::optionalText(*blocker, "name", "ProfileModel.blocked_by");
  }
  // A blocked date that is not a date-time reads as none.
  std::optional<QDateTime> blockedAt;
  const QJsonValue blockedJson = json.value(QLatin1String("blocked_at"));
  // More lenient than the other fields: a number, or a text such as "soon", leaves the date empty
  // and the rest of the profile still reads.
  if (blockedJson.isString()) {
    const QDateTime value = QDateTime::fromString(blockedJson.toString(), Qt::ISODateWithMs);
    if (value.isValid()) blockedAt = value;
  }
  return ProfileModel{
      .id = jsonread::requiredText(json, "id", where),
      .fullName = jsonread::text(json, "full_name", where),
      .firstName = jsonread::text(json, "first_name", where),
      .lastName = jsonread::text(json, "last_name", where),
      .invitorName = jsonread::optionalText(json, "invitor_name", where),
      .invitorId = jsonread::optionalText(json, "invitor_id", where),
      .invitorLocation = jsonread::optionalText(json, "invitor_location", where),
      .createdAt = jsonread::optionalText(json, "created_at", where),
      .lastActiveAt = jsonread::optionalText(json, "last_active_at", where),
      .bio = jsonread::optionalText(json, "bio", where),
      .viewInvites = jsonread::optionalBool(json, "view_invites", where),
      .viewUserInfo = jsonread::optionalBool(json, "view_user_info", where),
      .phoneNumber = jsonread::optionalText(json, "phone_number", where),
      .profilePictureId = picture ? std::optional<QString>(picture->id()) : std::nullopt,
      .backgroundImageId = background ? std::optional<QString>(background->id()) : std::nullopt,
      .profilePicture = picture,
      .backgroundImage = background,
      .locationAddress = address,
      .locationCountry = country,
      .locationId = locationId,
      .blockedAt = blockedAt,
      .blockedByName = blockedByName,
  };
}

std::optional<ProfileLocation> ProfileModel::location() const {
  // Tests whether an id is present, not its value, so an id of 0 still gives a location. Id 12
  // with country "Kenya" and no address gives 12, "" and "Kenya".
  if (!locationId()) return std::nullopt;
  return ProfileLocation{.id = *locationId(),
                         .address = locationAddress().value_or(QString()),
                         .country = locationCountry().value_or(QString())};
}

}  // namespace quorvel
