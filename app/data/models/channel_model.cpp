/*
 * Builds a channel from the server's JSON and offers typed views of its stored texts. Reading
 * looks members up through a fixed key table, flattens the nested location into three fields and
 * derives the image ids from the nested images. The enumeration texts are stored as they came, and
 * are interpreted only when a view such as visibility() is called. An unknown text therefore
 * survives in the model, while its view gives a default.
 */
#include "data/models/channel_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(ChannelModel)

namespace {
// Turns a stored text into its enumeration value, or the fallback when no name matches. For
// example, the privacy text "secret" matches neither "public" nor "private", so
// parseGroupPrivacy() gives publicGroup.
template <typename E>
E typedOr(const QString& text, E fallback) {
  return core::enumFromName<E>(text).value_or(fallback);
}
}  // namespace

namespace {
// The channel's keys, in the order the object holds them.
enum Key : std::size_t {
  // Each value is also the index of its text in kKeys, so a new key must go in at the same
  // position in both lists. For example, kCanPost is 6 and kKeys[6] is "can_post".
  kAvatarImage,
  kCanComment,
  kCanEdit,
  kCanInvite,
  kCanJoin,
  kCanLeave,
  kCanPost,
  kCommenterType,
  kCoverImage,
  kDescription,
  kHasPendingRequest,
  kId,
  kIsDefault,
  kIsSubscribed,
  kLocation,
  kMemberCount,
  kName,
  kPosterType,
  kPrivacy,
  kStatus,
  kUnseenPostCount,
  kVisibility,
  // Stands last so that its value is the number of keys, which sizes the tables.
  kKeyCount
};
constexpr std::array<std::string_view, kKeyCount> kKeys{
    "avatar_image", "can_comment", "can_edit",  "can_invite",          "can_join",    "can_leave",
    "can_post",     "commenter_type", "cover_image", "description",    "has_pending_request", "id",
    "is_default",   "is_subscribed", "location", "member_count",        "name",        "poster_type",
    "privacy",      "status",      "unseen_post_count", "visibility"};
}  // namespace

ChannelModel ChannelModel::fromJson(const QJsonObject& object) {
  constexpr const char* where = "ChannelModel";
  // Static, so the key table is prepared on the first read only and shared by the later ones.
  static const jsonread::ObjectKeys<kKeyCount> kObjectKeys(kKeys);
  const jsonread::ObjectMembers<kKeyCount> json(object, kObjectKeys);
  // These helpers take the value and the key name reported with it from the same index, so the two
  // can't drift apart.
  const auto text = [&json, where](Key key, const QString& fallback = {}) {
    return jsonread::text(json.value(key), kKeys[key].data(), where, fallback);
  };
  const auto flag = [&json, where](Key key) { return jsonread::flag(json.value(key), kKeys[key].data(), where); };
  const auto integer = [&json, where](Key key) {
    return jsonread::integer(json.value(key), kKeys[key].data(), where);
  };
  // All three stay none when there is no location object, which is what makes location() return
  // none later.
  std::optional<QString> address;
  std::optional<QString> country;
  std::optional<qint64> locationId;
  if (auto location = jsonread::optionalObject(json.value(kLocation), "location", where)) {
    address = jsonread::optionalText(*location, "address", "ChannelModel.location");
    country = jsonread::optionalText(*location, "country", "ChannelModel.location");
    locationId = jsonread::optionalInteger(*location, "id", "ChannelModel.location");
  }
  // Kept in a local because two fields come from it: the image and its id.
  std::optional<ImageModel> avatar;
  if (auto o = jsonread::optionalObject(json.value(kAvatarImage), "avatar_image", where)) {
    avatar = jsonread::readValue<ImageModel>(*o);
  }
  std::optional<ImageModel> cover;
  if (auto o = jsonread::optionalObject(json.value(kCoverImage), "cover_image", where)) {
    cover = jsonread::readValue<ImageModel>(*o);
  }
  // Initializers run in order: the image ids are taken before the images move.
  return ChannelModel{
      .id = jsonread::requiredText(json.value(kId), "id", where),
      .name = text(kName),
      .description = text(kDescription),
      .visibilityString = text(kVisibility, QStringLiteral("visible")),
      .privacyString = text(kPrivacy, QStringLiteral("public")),
      .posterTypeString = text(kPosterType, QStringLiteral("all")),
      .commenterTypeString = text(kCommenterType, QStringLiteral("all")),
      .memberCount = integer(kMemberCount),
      .unseenPostCount = integer(kUnseenPostCount),
      .canEdit = flag(kCanEdit),
      .canJoin = flag(kCanJoin),
      .canPost = flag(kCanPost),
      .canComment = flag(kCanComment),
      .canLeave = flag(kCanLeave),
      .canInvite = flag(kCanInvite),
      .hasPendingRequest = flag(kHasPendingRequest),
      .isDefault = flag(kIsDefault),
      .isSubscribed = flag(kIsSubscribed),
      .statusString = text(kStatus, QStringLiteral("member")),
      .locationAddress = std::move(address),
      .locationCountry = std::move(country),
      .locationId = locationId,
      .avatarImageId = avatar ? std::optional<QString>(avatar->id()) : std::nullopt,
      .coverImageId = cover ? std::optional<QString>(cover->id()) : std::nullopt,
      .avatarImage = std::move(avatar),
      .coverImage = std::move(cover),
  };
}

GroupVisibility ChannelModel::visibility() const { return typedOr(visibilityString(), GroupVisibility::visible); }
GroupPrivacy ChannelModel::parseGroupPrivacy() const { return typedOr(privacyString(), GroupPrivacy::publicGroup); }
PosterType ChannelModel::posterType() const { return typedOr(posterTypeString(), PosterType::all); }
CommenterType ChannelModel::commenterType() const { return typedOr(commenterTypeString(), CommenterType::all); }
ChannelStatus ChannelModel::status() const { return typedOr(statusString(), ChannelStatus::member); }

// Rebuilds the nested form from the flat fields. One known part is enough: with only the country
// "Norway" stored, the result has no id, an empty address and the country "Norway".
std::optional<LocationModel> ChannelModel::location() const {
  if (!locationId() && !locationAddress() && !locationCountry()) return std::nullopt;
  return LocationModel{.id = locationId(),
                       .address = locationAddress().value_or(QString()),
                       .country = locationCountry().value_or(QString())};
}

}  // namespace quorvel
