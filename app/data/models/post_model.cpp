#include "data/models/post_model.h"

#include "data/models/json_read.h"

#include <QJsonArray>

#include <stdexcept>

namespace quorvel {

QUORVEL_VALUE_DEFINE(PostModel)

namespace {

constexpr const char* kWhere = "PostModel";

// A list read only when its key is present and not null; it must then be an
// array of objects, each read by `read`, in the server's order.
template <class T, class Read>
QList<T> readList(const QJsonObject& json, const char* key, Read read) {
  const QJsonValue value = json.value(QLatin1String(key));
  QList<T> items;
  if (value.isUndefined() || value.isNull()) return items;
  if (!value.isArray()) {
    throw core::JsonError(QStringLiteral("%1.%2: expected an array").arg(QLatin1String(kWhere), QLatin1String(key)));
  }
  const QJsonArray array = value.toArray();
  items.reserve(array.size());
  for (qsizetype i = 0; i < array.size(); ++i) {
    if (!array.at(i).isObject()) {
      throw core::JsonError(
          QStringLiteral("%1.%2[%3]: expected an object").arg(QLatin1String(kWhere), QLatin1String(key)).arg(i));
    }
    items.append(read(array.at(i).toObject()));
  }
  return items;
}

QDateTime requiredDateTime(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) {
    throw core::JsonError(QStringLiteral("%1.%2: required").arg(QLatin1String(kWhere), QLatin1String(key)));
  }
  std::optional<QDateTime> parsed = jsonread::optionalDateTime(json, key, kWhere);
  return *parsed;
}

int count(const QJsonObject& json, const char* key) {
  return static_cast<int>(jsonread::integer(json, key, kWhere));
}

}  // namespace

PostModel PostModel::fromJson(const QJsonObject& json) {
  std::optional<ConnectionModel> owner;
  if (auto object = jsonread::optionalObject(json, "owner", kWhere)) owner = ConnectionModel::fromJson(*object);
  // The channel is called a group on the wire.
  std::optional<ChannelModel> channel;
  if (auto object = jsonread::optionalObject(json, "group", kWhere)) channel = ChannelModel::fromJson(*object);

  QList<ImageModel> images =
      readList<ImageModel>(json, "images", [](const QJsonObject& o) { return ImageModel::fromJson(o); });
  QList<VideoModel> videos =
      readList<VideoModel>(json, "videos", [](const QJsonObject& o) { return VideoModel::fromJson(o); });
  QList<FileModel> files =
      readList<FileModel>(json, "files", [](const QJsonObject& o) { return FileModel::fromJson(o); });
  QList<AttachmentModel> attachments = readList<AttachmentModel>(
      json, "attachments", [](const QJsonObject& o) { return AttachmentModel::fromJson(o); });

  return PostModel{
      .id = jsonread::requiredText(json, "id", kWhere),
      .typeString = jsonread::text(json, "type", kWhere, QStringLiteral("post")),
      .body = jsonread::text(json, "body", kWhere),
      .createdAt = requiredDateTime(json, "created_at"),
      .isEditable = jsonread::flag(json, "is_editable", kWhere),
      .isDeletable = jsonread::flag(json, "is_deletable", kWhere),
      .isPinnable = jsonread::flag(json, "is_pinnable", kWhere),
      .commentCount = count(json, "comment_count"),
      .likeCount = count(json, "like_count"),
      .isLiked = jsonread::flag(json, "is_liked", kWhere),
      .prayerCount = count(json, "prayer_count"),
      .isPrayed = jsonread::flag(json, "is_prayed", kWhere),
      .praiseCount = count(json, "praise_count"),
      .isPraised = jsonread::flag(json, "is_praised", kWhere),
      .isOwner = jsonread::flag(json, "is_owner", kWhere),
      .isFeed = jsonread::flag(json, "is_feed", kWhere),
      .isViewed = jsonread::flag(json, "is_viewed", kWhere),
      .isFirstPost = jsonread::flag(json, "is_first_post", kWhere),
      .isSecondPost = jsonread::flag(json, "is_second_post", kWhere),
      .pinnedAt = jsonread::optionalDateTime(json, "pinned_at", kWhere),
      .ownerId = owner ? std::optional<QString>(owner->id()) : std::nullopt,
      .channelId = channel ? std::optional<QString>(channel->id()) : std::nullopt,
      .owner = owner,
      .channel = channel,
      .images = images,
      .videos = videos,
      .files = files,
      .attachments = attachments,
  };
}

PostType PostModel::type() const {
  if (const auto value = core::enumFromName<PostType>(typeString())) return *value;
  throw std::runtime_error("Bad state: No element");
}

}  // namespace quorvel
