#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The cached user profiles. The three times are texts: the server's `created_at` and
// `last_active_at` unchanged, `blocked_at` as ISO 8601.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_PROFILES_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(fullName, "full_name", Text, NotNull, "''", nullptr) \
  C(firstName, "first_name", Text, NotNull, "''", nullptr) \
  C(lastName, "last_name", Text, NotNull, "''", nullptr) \
  C(invitorName, "invitor_name", Text, Null, nullptr, nullptr) \
  C(invitorId, "invitor_id", Text, Null, nullptr, nullptr) \
  C(invitorLocation, "invitor_location", Text, Null, nullptr, nullptr) \
  C(createdAt, "created_at", Text, Null, nullptr, nullptr) \
  C(lastActiveAt, "last_active_at", Text, Null, nullptr, nullptr) \
  C(bio, "bio", Text, Null, nullptr, nullptr) \
  C(viewInvites, "view_invites", Boolean, Null, nullptr, nullptr) \
  C(viewUserInfo, "view_user_info", Boolean, Null, nullptr, nullptr) \
  C(phoneNumber, "phone_number", Text, Null, nullptr, nullptr) \
  C(locationAddress, "location_address", Text, Null, nullptr, nullptr) \
  C(locationCountry, "location_country", Text, Null, nullptr, nullptr) \
  C(locationId, "location_id", Integer, Null, nullptr, nullptr) \
  C(profilePictureId, "profile_picture_id", Text, Null, nullptr, nullptr) \
  C(backgroundImageId, "background_image_id", Text, Null, nullptr, nullptr) \
  C(blockedAt, "blocked_at", Text, Null, nullptr, nullptr) \
  C(blockedByName, "blocked_by_name", Text, Null, nullptr, nullptr)

QUORVEL_DB_TABLE(Profiles, "profiles", QUORVEL_PROFILES_COLUMNS, "id")

}  // namespace quorvel
