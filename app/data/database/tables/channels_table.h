/*
 * Describes the channels table as one macro list, which the table macro takes together with the
 * SQL name and the key column. Defaults are SQL text, so text values carry their own single quotes
 * and nullptr means no default. Channels and images refer to each other: deleting an image empties
 * the avatar or cover column, while deleting a channel deletes the images whose channel_id names
 * it.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The cached channels; enumerations are kept as their wire texts.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_CHANNELS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(name, "name", Text, NotNull, "''", nullptr) \
  C(description, "description", Text, NotNull, "''", nullptr) \
  C(visibilityString, "visibility", Text, NotNull, "'visible'", nullptr) \
  C(privacyString, "privacy", Text, NotNull, "'public'", nullptr) \
  C(posterTypeString, "poster_type", Text, NotNull, "'all'", nullptr) \
  C(commenterTypeString, "commenter_type", Text, NotNull, "'all'", nullptr) \
  C(memberCount, "member_count", Integer, NotNull, "0", nullptr) \
  C(unseenPostCount, "unseen_post_count", Integer, NotNull, "0", nullptr) \
  C(canEdit, "can_edit", Boolean, NotNull, "0", nullptr) \
  C(canJoin, "can_join", Boolean, NotNull, "0", nullptr) \
  C(canPost, "can_post", Boolean, NotNull, "0", nullptr) \
  C(canComment, "can_comment", Boolean, NotNull, "0", nullptr) \
  C(canLeave, "can_leave", Boolean, NotNull, "0", nullptr) \
  C(canInvite, "can_invite", Boolean, NotNull, "0", nullptr) \
  C(hasPendingRequest, "has_pending_request", Boolean, NotNull, "0", nullptr) \
  C(isDefault, "is_default", Boolean, NotNull, "0", nullptr) \
  C(isSubscribed, "is_subscribed", Boolean, NotNull, "0", nullptr) \
  C(statusString, "status", Text, NotNull, "'member'", nullptr) \
  C(locationAddress, "location_address", Text, Null, nullptr, nullptr) \
  C(locationCountry, "location_country", Text, Null, nullptr, nullptr) \
  C(locationId, "location_id", Integer, Null, nullptr, nullptr) \
  C(avatarImageId, "avatar_image_id", Text, Null, nullptr, "REFERENCES images (id) ON DELETE SET NULL") \
  C(coverImageId, "cover_image_id", Text, Null, nullptr, "REFERENCES images (id) ON DELETE SET NULL")

// The images table is created after this one. SQLite accepts that, because it looks up the parent
// of a foreign key when rows change, not when the table is created.
QUORVEL_DB_TABLE(Channels, "channels", QUORVEL_CHANNELS_COLUMNS, "id")

}  // namespace quorvel
