#include "data/services/channel_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"
#include "data/models/cursor.h"

namespace quorvel {

const core::Provider<std::shared_ptr<ChannelRemoteRepository>> channelRemoteRepositoryProvider(
    QStringLiteral("channelRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChannelRemoteRepository>(ref.watch(apiClientProvider)); });

namespace {
QString groupPath(const QString& channelId) { return QStringLiteral("/api/groups/") + core::pathSegment(channelId); }
}  // namespace

QCoro::Task<QList<ChannelModel>> ChannelRemoteRepository::getList(QString path,
                                                                  QList<core::HttpClient::QueryItem> query) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(path, std::move(query));
  const core::HttpReply reply = co_await std::move(request);
  const QByteArray where = "GET " + path.toUtf8();
  co_return readEach<ChannelModel>(dataObjects(responseObject(reply, where.constData()), where.constData()),
                                   [](const QJsonObject& o) { return ChannelModel::fromJson(o); });
}

QCoro::Task<QList<ChannelModel>> ChannelRemoteRepository::getManagedChannels() {
  return getList(QStringLiteral("/api/groups"), {{QStringLiteral("role"), QStringLiteral("admin")}});
}

QCoro::Task<QList<ChannelModel>> ChannelRemoteRepository::getMyChannels() {
  return getList(QStringLiteral("/api/my-channels"), {});
}

QCoro::Task<QList<ChannelModel>> ChannelRemoteRepository::getSuggestedChannels() {
  return getList(QStringLiteral("/api/groups/suggestions"), {});
}

QCoro::Task<ChannelModel> ChannelRemoteRepository::getChannel(QString channelId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(groupPath(channelId));
  const core::HttpReply reply = co_await std::move(request);
  co_return ChannelModel::fromJson(dataObject(responseObject(reply, "GET /api/groups/{id}"), "GET /api/groups/{id}"));
}

QCoro::Task<QJsonObject> ChannelRemoteRepository::getChannelPostsPage(QString channelId, QString cursor) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(groupPath(channelId) + QStringLiteral("/posts/paginate"), Cursor<int>::query(cursor));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/groups/{id}/posts/paginate");
}

}  // namespace quorvel
