#include "data/models/channel_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(ChannelModel)

namespace {
template <typename E>
E typedOr(const QString& text, E fallback) {
  return core::enumFromName<E>(text).value_or(fallback);
}
}  // namespace

ChannelModel ChannelModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "ChannelModel";
  std::optional<QString> address;
  std::optional<QString> country;
  std::optional<qint64> locationId;
  if (auto location = jsonread::optionalObject(json, "location", where)) {
    address = jsonread::optionalText(*location, "address", "ChannelModel.location");
    country = jsonread::optionalText(*location, "country", "ChannelModel.location");
    locationId = jsonread::optionalInteger(*location, "id", "ChannelModel.location");
  }
  std::optional<ImageModel> avatar;
  if (auto object = jsonread::optionalObject(json, "avatar_image", where)) avatar = ImageModel::fromJson(*object);
  std::optional<ImageModel> cover;
  if (auto object = jsonread::optionalObject(json, "cover_image", where)) cover = ImageModel::fromJson(*object);
  return ChannelModel{
      .id = jsonread::requiredText(json, "id", where),
      .name = jsonread::text(json, "name", where),
      .description = jsonread::text(json, "description", where),
      .visibilityString = jsonread::text(json, "visibility", where, QStringLiteral("visible")),
      .privacyString = jsonread::text(json, "privacy", where, QStringLiteral("public")),
      .posterTypeString = jsonread::text(json, "poster_type", where, QStringLiteral("all")),
      .commenterTypeString = jsonread::text(json, "commenter_type", where, QStringLiteral("all")),
      .memberCount = jsonread::integer(json, "member_count", where),
      .unseenPostCount = jsonread::integer(json, "unseen_post_count", where),
      .canEdit = jsonread::flag(json, "can_edit", where),
      .canJoin = jsonread::flag(json, "can_join", where),
      .canPost = jsonread::flag(json, "can_post", where),
      .canComment = jsonread::flag(json, "can_comment", where),
      .canLeave = jsonread::flag(json, "can_leave", where),
      .canInvite = jsonread::flag(json, "can_invite", where),
      .hasPendingRequest = jsonread::flag(json, "has_pending_request", where),
      .isDefault = jsonread::flag(json, "is_default", where),
      .isSubscribed = jsonread::flag(json, "is_subscribed", where),
      .statusString = jsonread::text(json, "status", where, QStringLiteral("member")),
      .locationAddress = address,
      .locationCountry = country,
      .locationId = locationId,
      .avatarImageId = avatar ? std::optional<QString>(avatar->id()) : std::nullopt,
      .coverImageId = cover ? std::optional<QString>(cover->id()) : std::nullopt,
      .avatarImage = avatar,
      .coverImage = cover,
  };
}

GroupVisibility ChannelModel::visibility() const { return typedOr(visibilityString(), GroupVisibility::visible); }
GroupPrivacy ChannelModel::parseGroupPrivacy() const { return typedOr(privacyString(), GroupPrivacy::publicGroup); }
PosterType ChannelModel::posterType() const { return typedOr(posterTypeString(), PosterType::all); }
CommenterType ChannelModel::commenterType() const { return typedOr(commenterTypeString(), CommenterType::all); }
ChannelStatus ChannelModel::status() const { return typedOr(statusString(), ChannelStatus::member); }

std::optional<LocationModel> ChannelModel::location() const {
  if (!locationId() && !locationAddress() && !locationCountry()) return std::nullopt;
  return LocationModel{.id = locationId(),
                       .address = locationAddress().value_or(QString()),
                       .country = locationCountry().value_or(QString())};
}

}  // namespace quorvel
