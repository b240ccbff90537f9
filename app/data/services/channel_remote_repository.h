#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/channel_model.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>

namespace quorvel {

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

 private:
  QCoro::Task<QList<ChannelModel>> getList(QString path, QList<core::HttpClient::QueryItem> query);

  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ChannelRemoteRepository>> channelRemoteRepositoryProvider;

}  // namespace quorvel
