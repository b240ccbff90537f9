#pragma once

#include "data/models/image_model.h"
#include "data/models/profile_location.h"

namespace quorvel {

// A member's profile. Read from the server's nested form (`location`,
// `blocked_by`), written flat: a written profile read back loses its location
// and blocker.
struct ProfileModel final {
  core::Field<QString> id;
  core::Field<QString> fullName;
  core::Field<QString> firstName;
  core::Field<QString> lastName;
  core::Field<std::optional<QString>> invitorName;
  core::Field<std::optional<QString>> invitorId;
  core::Field<std::optional<QString>> invitorLocation;
  core::Field<std::optional<QString>> createdAt;
  core::Field<std::optional<QString>> lastActiveAt;
  core::Field<std::optional<QString>> bio;
  core::Field<std::optional<bool>> viewInvites;
  core::Field<std::optional<bool>> viewUserInfo;
  core::Field<std::optional<QString>> phoneNumber;
  core::Field<std::optional<QString>> profilePictureId;
  core::Field<std::optional<QString>> backgroundImageId;
  core::Field<std::optional<ImageModel>> profilePicture;
  core::Field<std::optional<ImageModel>> backgroundImage;
  core::Field<std::optional<QString>> locationAddress;
  core::Field<std::optional<QString>> locationCountry;
  core::Field<std::optional<qint64>> locationId;
  core::Field<std::optional<QDateTime>> blockedAt;
  core::Field<std::optional<QString>> blockedByName;

  static ProfileModel fromJson(const QJsonObject& json);

  // None without a location id; missing address or country read as "".
  std::optional<ProfileLocation> location() const;
  // The text form leaves the phone number out of logs.
  static void appendText(QString& out, const ProfileModel& value);

  QUORVEL_MODEL_DECL(ProfileModel, id, fullName, firstName, lastName, invitorName, invitorId, invitorLocation,
                     createdAt, lastActiveAt, bio, viewInvites, viewUserInfo, phoneNumber, profilePictureId,
                     backgroundImageId, profilePicture, backgroundImage, locationAddress, locationCountry,
                     locationId, blockedAt, blockedByName)
};

}  // namespace quorvel
