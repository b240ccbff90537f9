/*
 * Turns a post's JSON object into a PostModel, checking each value as it goes, so that a bad one
 * throws instead of yielding half a post. PostModel::fromJson and PostJsonReader::read both end in
 * readPost; the only difference is whether a reader is passed along whose two hashes remember
 * owners and channels. Those hashes last as long as the reader and grow with each new id, so one
 * reader serves one run of posts. The type text is stored as it came and is turned into a PostType
 * only when type() is called.
 */
#include "data/models/post_model.h"

#include "data/models/json_read.h"

#include <QJsonArray>

#include <stdexcept>

namespace quorvel {

QUORVEL_VALUE_DEFINE(PostModel)

namespace {

// Prefix of the error texts, as in "PostModel.created_at: required".
constexpr const char* kPostWhere = "PostModel";

// The post's keys, in the order the object holds them.
enum Key : std::size_t {
  kAttachments,
  kBody,
  kCommentCount,
  kCreatedAt,
  kFiles,
  kGroup,
  kId,
  kImages,
  kIsDeletable,
  kIsEditable,
  kIsFeed,
  kIsFirstPost,
  kIsLiked,
  kIsOwner,
  kIsPinnable,
  kIsPraised,
  kIsPrayed,
  kIsSecondPost,
  kIsViewed,
  kLikeCount,
  kOwner,
  kPinnedAt,
  kPraiseCount,
  kPrayerCount,
  kType,
  kVideos,
  kKeyCount
};
// Entry n must be the wire name of the Key with value n, since members are looked up by position:
// "id" is the seventh entry and kId is 6. A new key therefore goes into the enum and into this
// table at the same place, and kKeyCount stays last so that it equals the number of keys.
constexpr std::array<std::string_view, kKeyCount> kKeys{
    "attachments", "body",        "comment_count", "created_at", "files",        "group",          "id",
    "images",      "is_deletable", "is_editable",  "is_feed",    "is_first_post", "is_liked",      "is_owner",
    "is_pinnable", "is_praised",  "is_prayed",     "is_second_post", "is_viewed", "like_count",    "owner",
    "pinned_at",   "praise_count", "prayer_count", "type",       "videos"};

using Members = jsonread::ObjectMembers<kKeyCount>;
const jsonread::ObjectKeys<kKeyCount>& keys() {
  // Built on the first call and reused for each later post, so the key table is prepared once.
  static const jsonread::ObjectKeys<kKeyCount> kObjectKeys(kKeys);
  return kObjectKeys;
}

// data() can serve as a C string here because each view covers a whole literal, which ends in a
// null character.
const char* keyName(Key key) { return kKeys[key].data(); }

// A list read only when its key is present and not null; it must then be an
// array of objects, each read by `read`, in the server's order.
template <class T, class Read>
QList<T> readList(const Members& json, Key key, Read read) {
  const jsonread::Member value = json.value(key);
  QList<T> items;
  // Absent and null both mean an empty list, not an error.
  if (value.isUndefined() || value.isNull()) return items;
  if (!value.isArray()) {
    throw core::JsonError(
        QStringLiteral("%1.%2: expected an array").arg(QLatin1String(kPostWhere), QLatin1String(keyName(key))));
  }
  const QJsonArray array = value.toArray();
  items.reserve(array.size());
  for (qsizetype i = 0; i < array.size(); ++i) {
    const QJsonValue item = array.at(i);
    // One bad item fails the whole list, and with it the post. The text gives the zero-based
    // position: a number as the third image reads "PostModel.images[2]: expected an object".
    if (!item.isObject()) {
      throw core::JsonError(QStringLiteral("%1.%2[%3]: expected an object")
                                .arg(QLatin1String(kPostWhere), QLatin1String(keyName(key)))
                                .arg(i));
    }
    items.append(read(item.toObject()));
  }
  return items;
}

QDateTime requiredDateTime(const Members& json, Key key) {
  const jsonread::Member value = json.value(key);
  // Absent and null are turned away first because the optional reader's result is dereferenced
  // below without a check.
  if (value.isUndefined() || value.isNull()) {
    throw core::JsonError(QStringLiteral("%1.%2: required").arg(QLatin1String(kPostWhere), QLatin1String(keyName(key))));
  }
  std::optional<QDateTime> parsed = jsonread::optionalDateTime(value, keyName(key), kPostWhere);
  return *parsed;
}

int count(const Members& json, Key key) {
  return static_cast<int>(jsonread::integer(json.value(key), keyName(key), kPostWhere));
}

bool flag(const Members& json, Key key) { return jsonread::flag(json.value(key), keyName(key), kPostWhere); }

}  // namespace

// The owner or channel read from `json`, or the one already read from the
// same JSON. Found by its id; a nested object without a text id is read on
// its own, and fails as it would alone.
template <class Model>
core::SharedValue<Model> PostJsonReader::shared(QHash<QString, Seen<Model>>* seen, const QJsonObject& json) {
  // A null `seen` means that nothing is remembered, which is how PostModel::fromJson reads.
  if (!seen) return Model::fromJson(json);
  const QJsonValue id = json.value(QLatin1String("id"));
  if (!id.isString()) return Model::fromJson(json);
  QString key = id.toString();
  const auto found = seen->constFind(key);
  // The id only finds the candidate; the whole JSON must match as well. If owner "7" comes twice
  // alike and then with a new name, the second post shares the first model and the third gets a
  // model of its own.
  if (found != seen->cend() && found->json == json) return found->model;
  // Read before the insert, so a read that throws leaves the hash as it was.
  core::SharedValue<Model> model(Model::fromJson(json));
  // Replaces an older entry of the same id, so later posts are compared with the newest JSON.
  // Posts read earlier keep the model they already hold.
  seen->insert(std::move(key), Seen<Model>{json, model});
  return model;
}

// Reads the nested objects and the lists into locals first, then builds the post in one
// initializer. A fault in the owner, channel or a list is thus reported before a missing "id".
PostModel PostJsonReader::readPost(const QJsonObject& object, PostJsonReader* sharing) {
  const Members json(object, keys());
  core::SharedValue<ConnectionModel> owner;
  if (auto o = jsonread::optionalObject(json.value(kOwner), "owner", kPostWhere)) {
    // Owners and channels have separate hashes, so an owner and a channel with equal ids never
    // meet.
    owner = shared(sharing ? &sharing->owners_ : nullptr, *o);
  }
  // The channel is called a group on the wire.
  core::SharedValue<ChannelModel> channel;
  if (auto o = jsonread::optionalObject(json.value(kGroup), "group", kPostWhere)) {
    channel = shared(sharing ? &sharing->channels_ : nullptr, *o);
  }

  // Each list is read on its own; `attachments` is not assembled from the images, videos and
  // files.
  QList<ImageModel> images = readList<ImageModel>(json, kImages, jsonread::readValue<ImageModel>);
  QList<VideoModel> videos = readList<VideoModel>(json, kVideos, jsonread::readValue<VideoModel>);
  QList<FileModel> files = readList<FileModel>(json, kFiles, jsonread::readValue<FileModel>);
  QList<AttachmentModel> attachments =
      readList<AttachmentModel>(json, kAttachments, jsonread::readValue<AttachmentModel>);

  // Initializers run in order: the ids are taken before the owner and the
  // channel move into the post.
  return PostModel{
      .id = jsonread::requiredText(json.value(kId), "id", kPostWhere),
      .typeString = jsonread::text(json.value(kType), "type", kPostWhere, QStringLiteral("post")),
      .body = jsonread::text(json.value(kBody), "body", kPostWhere),
      .createdAt = requiredDateTime(json, kCreatedAt),
      .isEditable = flag(json, kIsEditable),
      .isDeletable = flag(json, kIsDeletable),
      .isPinnable = flag(json, kIsPinnable),
      .commentCount = count(json, kCommentCount),
      .likeCount = count(json, kLikeCount),
      .isLiked = flag(json, kIsLiked),
      .prayerCount = count(json, kPrayerCount),
      .isPrayed = flag(json, kIsPrayed),
      .praiseCount = count(json, kPraiseCount),
      .isPraised = flag(json, kIsPraised),
      .isOwner = flag(json, kIsOwner),
      .isFeed = flag(json, kIsFeed),
      .isViewed = flag(json, kIsViewed),
      .isFirstPost = flag(json, kIsFirstPost),
      .isSecondPost = flag(json, kIsSecondPost),
      .pinnedAt = jsonread::optionalDateTime(json.value(kPinnedAt), "pinned_at", kPostWhere),
      .ownerId = owner ? std::optional<QString>(owner->id()) : std::nullopt,
      .channelId = channel ? std::optional<QString>(channel->id()) : std::nullopt,
      .owner = std::move(owner),
      .channel = std::move(channel),
      .images = std::move(images),
      .videos = std::move(videos),
      .files = std::move(files),
      .attachments = std::move(attachments),
  };
}

PostModel PostModel::fromJson(const QJsonObject& json) { return PostJsonReader::readPost(json, nullptr); }

PostModel PostJsonReader::read(const QJsonObject& json) { return readPost(json, this); }

PostType PostModel::type() const {
  // An unknown type text passes fromJson unnoticed and throws here, so callers that handle posts
  // of unknown type must be ready for it or use typeString().
  if (const auto value = core::enumFromName<PostType>(typeString())) return *value;
  throw std::runtime_error("Bad state: No element");
}

}  // namespace quorvel
