/*
 * Translates profiles between the cached row and the model, in both directions and without
 * touching the database. The two functions are counterparts: a field or text format changed in one
 * needs the same change in the other, or a profile read and saved again loses data. Picture
 * objects do not survive the trip; their ids do.
 */
#include "data/database/profile_row_conversions.h"

namespace quorvel {

ProfileModel profileModelFromRow(const ProfilesTableData& row) {
  std::optional<QDateTime> blockedAt;
  if (row.blockedAt) {
    // Qt reports unreadable text through an invalid QDateTime, not an exception, hence the check
    // below. The format must match the one toProfilesCompanion writes.
    const QDateTime parsed = QDateTime::fromString(*row.blockedAt, Qt::ISODateWithMs);
    if (parsed.isValid()) blockedAt = parsed;
  }
  return ProfileModel{
      .id = row.id,
      .fullName = row.fullName,
      .firstName = row.firstName,
      .lastName = row.lastName,
      .invitorName = row.invitorName,
      .invitorId = row.invitorId,
      .invitorLocation = row.invitorLocation,
      .createdAt = row.createdAt,
      .lastActiveAt = row.lastActiveAt,
      .bio = row.bio,
      .viewInvites = row.viewInvites,
      .viewUserInfo = row.viewUserInfo,
      .phoneNumber = row.phoneNumber,
      .profilePictureId = row.profilePictureId,
      .backgroundImageId = row.backgroundImageId,
      .profilePicture = std::nullopt,
      .backgroundImage = std::nullopt,
      .locationAddress = row.locationAddress,
      .locationCountry = row.locationCountry,
      .locationId = row.locationId,
      .blockedAt = blockedAt,
      .blockedByName = row.blockedByName,
  };
}

ProfilesTableCompanion toProfilesCompanion(const ProfileModel& profile) {
  // With an object of id "a" and a picture id "b", "a" is stored; without the object, "b" is. This
  // fallback keeps the reference when a model from profileModelFromRow, which has no objects, is
  // saved again.
  const std::optional<QString> pictureId =
      profile.profilePicture() ? std::optional<QString>(profile.profilePicture()->id()) : profile.profilePictureId();
  const std::optional<QString> backgroundId = profile.backgroundImage()
                                                  ? std::optional<QString>(profile.backgroundImage()->id())
                                                  : profile.backgroundImageId();
  std::optional<QString> blockedAt;
  if (profile.blockedAt()) blockedAt = profile.blockedAt()->toString(Qt::ISODateWithMs);
  // Designated initializers must follow the order in which the struct declares its fields, so a
  // column moved in the table has to move here too.
  return ProfilesTableCompanion{
      .id = profile.id(),
      .fullName = profile.fullName(),
      .firstName = profile.firstName(),
      .lastName = profile.lastName(),
      .invitorName = profile.invitorName(),
      .invitorId = profile.invitorId(),
      .invitorLocation = profile.invitorLocation(),
      .createdAt = profile.createdAt(),
      .lastActiveAt = profile.lastActiveAt(),
      .bio = profile.bio(),
      .viewInvites = profile.viewInvites(),
      .viewUserInfo = profile.viewUserInfo(),
      .phoneNumber = profile.phoneNumber(),
      .locationAddress = profile.locationAddress(),
      .locationCountry = profile.locationCountry(),
      .locationId = profile.locationId(),
      .profilePictureId = pictureId,
      .backgroundImageId = backgroundId,
      .blockedAt = blockedAt,
      .blockedByName = profile.blockedByName(),
  };
}

}  // namespace quorvel
