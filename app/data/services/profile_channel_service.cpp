/*
 * Loads one of three channel lists of a profile. The service's methods differ only in the path
 * ending they hand to the repository's fetchGroups, which sends the GET and turns the objects
 * under `data` into channel models. Nothing is stored here, so each call sends a new request.
 */
#include "data/services/profile_channel_service.h"

#include "core/http/http_request_options.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<ProfileChannelRemoteRepository>> profileChannelRemoteRepositoryProvider(
    QStringLiteral("profileChannelRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ProfileChannelRemoteRepository>(ref.watch(apiClientProvider)); });

const core::Provider<std::shared_ptr<ProfileChannelService>> profileChannelServiceProvider(
    QStringLiteral("profileChannelServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<ProfileChannelService>(ref.watch(profileChannelRemoteRepositoryProvider));
    });

QCoro::Task<QList<ChannelModel>> ProfileChannelRemoteRepository::fetchGroups(QString profileId, QString kind) {
  std::shared_ptr<core::HttpClient> client = client_;
  // The id goes through pathSegment while kind is added as given: id 7 with "admin-groups" ends in
  // /profiles/7/admin-groups.
  auto request = client->get(QStringLiteral("/api/v64/profiles/") + core::pathSegment(profileId) + QLatin1Char('/') + kind);
  const core::HttpReply reply = co_await std::move(request);
  // The label says groups for all three kinds, so it does not tell which list was asked for.
  co_return readEach<ChannelModel>(dataObjects(responseObject(reply, "GET /api/v64/profiles/{id}/groups"),
                                               "GET /api/v64/profiles/{id}/groups"),
                                   [](const QJsonObject& o) { return ChannelModel::fromJson(o); });
}

QCoro::Task<QList<ChannelModel>> ProfileChannelService::adminGroups(QString profileId) {
  // The local reference keeps the repository alive until the list arrives, even if the service
  // goes first.
  std::shared_ptr<ProfileChannelRemoteRepository> remote = remote_;
  co_return co_await remote->fetchGroups(std::move(profileId), QStringLiteral("admin-groups"));
}
QCoro::Task<QList<ChannelModel>> ProfileChannelService::memberGroups(QString profileId) {
  std::shared_ptr<ProfileChannelRemoteRepository> remote = remote_;
  co_return co_await remote->fetchGroups(std::move(profileId), QStringLiteral("member-groups"));
}
QCoro::Task<QList<ChannelModel>> ProfileChannelService::waitingGroups(QString profileId) {
  std::shared_ptr<ProfileChannelRemoteRepository> remote = remote_;
  co_return co_await remote->fetchGroups(std::move(profileId), QStringLiteral("waiting-groups"));
}

}  // namespace quorvel
