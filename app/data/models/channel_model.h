#pragma once

#include "data/models/image_model.h"
#include "data/models/location_model.h"

#include <QJsonObject>

#include <optional>

namespace quorvel {

// Who sees a channel in lists and search.
QUORVEL_ENUM(GroupVisibility, visible, hidden)
// Whether joining needs an approved request. The wire names "public" and
// "private" are C++ keywords, so the values carry other identifiers.
enum class GroupPrivacy { publicGroup, privateGroup };
constexpr auto quorvelEnumInfo(GroupPrivacy) {
  return core::makeEnumInfo("GroupPrivacy", std::array{core::EnumEntry<GroupPrivacy>{GroupPrivacy::publicGroup, "public"},
                                                       core::EnumEntry<GroupPrivacy>{GroupPrivacy::privateGroup, "private"}});
}
// Who may post in a channel.
QUORVEL_ENUM(PosterType, all, admins)
// Who may comment on a channel's posts.
QUORVEL_ENUM(CommenterType, all, admins)
// The member's standing in a channel.
QUORVEL_ENUM(ChannelStatus, member, invited, requested)
// The feed keys of the cached channel lists; the name is stored in
// channel_feed_indexes.feed_key.
QUORVEL_ENUM(ChannelIndexKey, managed, myChannels, suggested)
// The post filter of a channel page.
QUORVEL_ENUM(ChannelFilterType, all, missed)
// The wire text of every value above is its name (core::enumValueName).

// A channel (the server's "group"). The enumerations are kept as the
// server's texts; the typed views below interpret them.
struct ChannelModel final {
  core::Field<QString> id;
  core::Field<QString> name;
  core::Field<QString> description;
  core::Field<QString> visibilityString = QStringLiteral("visible");
  core::Field<QString> privacyString = QStringLiteral("public");
  core::Field<QString> posterTypeString = QStringLiteral("all");
  core::Field<QString> commenterTypeString = QStringLiteral("all");
  core::Field<qint64> memberCount = 0;
  core::Field<qint64> unseenPostCount = 0;
  core::Field<bool> canEdit = false;
  core::Field<bool> canJoin = false;
  core::Field<bool> canPost = false;
  core::Field<bool> canComment = false;
  core::Field<bool> canLeave = false;
  core::Field<bool> canInvite = false;
  core::Field<bool> hasPendingRequest = false;
  core::Field<bool> isDefault = false;
  core::Field<bool> isSubscribed = false;
  core::Field<QString> statusString = QStringLiteral("member");
  core::Field<std::optional<QString>> locationAddress;
  core::Field<std::optional<QString>> locationCountry;
  core::Field<std::optional<qint64>> locationId;
  core::Field<std::optional<QString>> avatarImageId;
  core::Field<std::optional<QString>> coverImageId;
  core::Field<std::optional<ImageModel>> avatarImage;
  core::Field<std::optional<ImageModel>> coverImage;

  // The written form is flat (location_address, location_country, location_id);
  // the read form nests the location and the images.
  static constexpr std::array jsonRules{
      core::JsonRule{.field = "id", .required = true},
      core::JsonRule{.field = "visibilityString", .key = "visibility"},
      core::JsonRule{.field = "privacyString", .key = "privacy"},
      core::JsonRule{.field = "posterTypeString", .key = "poster_type"},
      core::JsonRule{.field = "commenterTypeString", .key = "commenter_type"},
      core::JsonRule{.field = "statusString", .key = "status"},
  };

  // Reads the server's object: texts must be texts or null, counts numbers
  // (truncated) or null, flags booleans or null; anything else fails the read.
  static ChannelModel fromJson(const QJsonObject& json);

  // Typed views; a text that names no value (case included) gives the default.
  GroupVisibility visibility() const;
  GroupPrivacy parseGroupPrivacy() const;
  PosterType posterType() const;
  CommenterType commenterType() const;
  ChannelStatus status() const;
  // The channel's place; none when its id, address and country are all none.
  std::optional<LocationModel> location() const;

  QUORVEL_MODEL_DECL(ChannelModel, id, name, description, visibilityString, privacyString, posterTypeString,
                     commenterTypeString, memberCount, unseenPostCount, canEdit, canJoin, canPost, canComment,
                     canLeave, canInvite, hasPendingRequest, isDefault, isSubscribed, statusString, locationAddress,
                     locationCountry, locationId, avatarImageId, coverImageId, avatarImage, coverImage)
};

}  // namespace quorvel
