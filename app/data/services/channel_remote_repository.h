#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/channel_model.h"
#include "data/models/image_model.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>

namespace quorvel {

// The editable values of a channel, all sent by every edit.
struct ChannelEdit {
  QString name;
  QString description;
  GroupVisibility visibility = GroupVisibility::visible;
  GroupPrivacy privacy = GroupPrivacy::privateGroup;
  std::optional<qint64> locationId;
  PosterType posterType = PosterType::all;
  CommenterType commenterType = CommenterType::all;

  // The channel's values as they stand (through its typed views).
  static ChannelEdit of(const ChannelModel& channel);
  // The request body, keys in the server's order.
  QJsonObject toJson() const;
};

// The channel ("group" on the wire) requests of the core API.
class ChannelRemoteRepository {
 public:
  explicit ChannelRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // The member's lists, each in the server's order: GET /api/groups?role=admin,
  // GET /api/my-channels, GET /api/groups/suggestions.
  QCoro::Task<QList<ChannelModel>> getManagedChannels();
  QCoro::Task<QList<ChannelModel>> getMyChannels();
  QCoro::Task<QList<ChannelModel>> getSuggestedChannels();
  // GET /api/groups/{id}: `data` must be an object.
  QCoro::Task<ChannelModel> getChannel(QString channelId);
  // GET /api/groups/{id}/posts/paginate with `cursor` only when not empty;
  // the body, which must be an object.
  QCoro::Task<QJsonObject> getChannelPostsPage(QString channelId, QString cursor);
  // GET /api/groups/{id}/posts/unread with `cursor` only when not empty: the
  // member's unread posts of the channel; the body, which must be an object.
  QCoro::Task<QJsonObject> fetchUnreadPosts(QString channelId, QString cursor);

  // POST /api/groups: a new private, visible channel where everybody may post
  // and comment; the texts are sent as typed.
  QCoro::Task<ChannelModel> createChannel(QString name, QString description);
  // POST /api/groups/{id} with all seven editable values (`location_id` null
  // without a location); the server's channel.
  QCoro::Task<ChannelModel> updateChannel(QString channelId, ChannelEdit edit);
  // DELETE /api/groups/{id}; the answer is not read.
  QCoro::Task<void> deleteChannel(QString channelId);
  // POST /api/groups/{id}/cover-images and /avatar-images: the file as the
  // multipart part "file" under its own name; the stored image. `progress`
  // sees the bytes sent and the total.
  QCoro::Task<ImageModel> uploadCoverImage(QString channelId, QString filePath,
                                           core::HttpClient::Progress progress = {});
  QCoro::Task<ImageModel> uploadAvatarImage(QString channelId, QString filePath,
                                            core::HttpClient::Progress progress = {});

 private:
  QCoro::Task<QList<ChannelModel>> getList(QString path, QList<core::HttpClient::QueryItem> query);
  QCoro::Task<ImageModel> uploadImage(QString path, QString filePath, core::HttpClient::Progress progress);

  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ChannelRemoteRepository>> channelRemoteRepositoryProvider;

// "/api/groups/" and the channel id as one encoded path segment.
QString channelPath(const QString& channelId);

}  // namespace quorvel
