#pragma once

#include "data/models/attachment_model.h"
#include "data/models/channel_model.h"
#include "data/models/connection_model.h"
#include "data/models/file_model.h"
#include "data/models/image_model.h"
#include "data/models/post_type.h"
#include "data/models/video_model.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace quorvel {

// One post, as the server sends it and as every list of posts holds it. The
// owner and channel ids are taken from the nested owner and channel.
struct PostModel final {
  core::Field<QString> id;
  core::Field<QString> typeString = QStringLiteral("post");
  core::Field<QString> body;
  core::Field<QDateTime> createdAt;
  core::Field<bool> isEditable = false;
  core::Field<bool> isDeletable = false;
  core::Field<bool> isPinnable = false;
  core::Field<int> commentCount = 0;
  core::Field<int> likeCount = 0;
  core::Field<bool> isLiked = false;
  core::Field<int> prayerCount = 0;
  core::Field<bool> isPrayed = false;
  core::Field<int> praiseCount = 0;
  core::Field<bool> isPraised = false;
  core::Field<bool> isOwner = false;
  core::Field<bool> isFeed = false;
  core::Field<bool> isViewed = false;
  core::Field<bool> isFirstPost = false;
  core::Field<bool> isSecondPost = false;
  core::Field<std::optional<QDateTime>> pinnedAt;
  core::Field<std::optional<QString>> ownerId;
  core::Field<std::optional<QString>> channelId;
  // Held once and shared: the posts of one owner or channel hold one model.
  core::Field<core::SharedValue<ConnectionModel>> owner;
  core::Field<core::SharedValue<ChannelModel>> channel;
  core::Field<QList<ImageModel>> images;
  core::Field<QList<VideoModel>> videos;
  core::Field<QList<FileModel>> files;
  core::Field<QList<AttachmentModel>> attachments;

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "typeString", .key = "type"},
  };

  // Reads one post: "id" (text) and "created_at" (ISO 8601) are required; the
  // owner comes from "owner", the channel from "group"; absent or null flags,
  // counts, texts and lists take their defaults; a value of the wrong kind
  // fails the whole read.
  static PostModel fromJson(const QJsonObject& json);

  // The type named by `typeString`; a text that names no type is an error.
  PostType type() const;

  QUORVEL_MODEL_DECL(PostModel, id, typeString, body, createdAt, isEditable, isDeletable, isPinnable, commentCount,
                     likeCount, isLiked, prayerCount, isPrayed, praiseCount, isPraised, isOwner, isFeed, isViewed,
                     isFirstPost, isSecondPost, pinnedAt, ownerId, channelId, owner, channel, images, videos, files,
                     attachments)
};

// Reads the posts of one answer (a page, a list), one after another. An owner
// or a channel that comes again with the very same JSON, as when several
// posts of one channel or one member share a page, is read once, and those
// posts hold one shared model, as posts read from the cache do. Each post
// reads, and fails, exactly as PostModel::fromJson reads it.
class PostJsonReader {
 public:
  PostModel read(const QJsonObject& json);

 private:
  friend struct PostModel;

  // An owner or channel already read, with the JSON it was read from.
  template <class Model>
  struct Seen {
    QJsonObject json;
    core::SharedValue<Model> model;
  };

  // One post. With `sharing`, an owner or channel read before from the same
  // JSON is taken from it; without, each is read on its own.
  static PostModel readPost(const QJsonObject& json, PostJsonReader* sharing);
  template <class Model>
  static core::SharedValue<Model> shared(QHash<QString, Seen<Model>>* seen, const QJsonObject& json);

  QHash<QString, Seen<ConnectionModel>> owners_;
  QHash<QString, Seen<ChannelModel>> channels_;
};

}  // namespace quorvel
