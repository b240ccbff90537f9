/*
 * Turns the actions of running a channel into HTTP requests and the replies into models. Most
 * public methods just build a path with its query or body and pass it to a private helper: one
 * reads lists, one reads the channel code, and two drop the reply. The repository holds nothing
 * but the client, so no call depends on an earlier one. Two free functions serve the join
 * requests: one groups a fetched list in memory, the other fetches the pending count and stores it
 * in a provider for the rest of the app.
 */
#include "data/services/channel_admin_services.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"
#include "data/services/channel_remote_repository.h"
#include "env/app_state_providers.h"

namespace quorvel {

// Watching the client's provider ties the repository to the current client: when that is replaced,
// a new repository is built.
const core::Provider<std::shared_ptr<ChannelAdminRemoteRepository>> channelAdminRemoteRepositoryProvider(
    QStringLiteral("channelAdminRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChannelAdminRemoteRepository>(ref.watch(apiClientProvider)); });

namespace {
// The user id is escaped as one path segment, so a "/" in it cannot change the route; `action` is
// appended as it stands and must be a plain literal. User "9" with "make-admin" gives the
// channel's path followed by "/members/9/make-admin".
QString memberPath(const QString& channelId, const QString& userId, const char* action) {
  return channelPath(channelId) + QStringLiteral("/members/") + core::pathSegment(userId) + QLatin1Char('/') +
         QLatin1String(action);
}

// JoinRequestModel names its reader `read`, the other models `fromJson`. The choice is made at
// compile time, so a model needs just one of the two.
template <class Model>
Model readModel(const QJsonObject& object) {
  if constexpr (std::is_same_v<Model, JoinRequestModel>) {
    return JoinRequestModel::read(object);
  } else {
    return Model::fromJson(object);
  }
}
}  // namespace

template <class Model>
QCoro::Task<QList<Model>> ChannelAdminRemoteRepository::getList(QString path,
                                                                 QList<core::HttpClient::QueryItem> query) {
  // The local copy keeps the client alive if the repository is released during the wait; after it,
  // no member is touched.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(path, std::move(query));
  const core::HttpReply reply = co_await std::move(request);
  // The label must be a named variable: the readers below get a bare pointer into it. It is also
  // why `path` is passed to the client without being moved.
  const QByteArray where = "GET " + path.toUtf8();
  co_return readEach<Model>(dataObjects(responseObject(reply, where.constData()), where.constData()),
                            [](const QJsonObject& o) { return readModel<Model>(o); });
}

// The reply's content is not looked at, so success means just that the client did not throw. The
// same holds for the POST variant below.
QCoro::Task<void> ChannelAdminRemoteRepository::getIgnoringBody(QString path) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(path);
  co_await std::move(request);
}

QCoro::Task<void> ChannelAdminRemoteRepository::postIgnoringBody(QString path, QJsonObject body) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(path, QJsonValue(body));
  co_await std::move(request);
}

QCoro::Task<ChannelCodeModel> ChannelAdminRemoteRepository::fetchCode(QString channelId) {
  return codeRequest(channelPath(channelId) + QStringLiteral("/channel-code"), false);
}

QCoro::Task<ChannelCodeModel> ChannelAdminRemoteRepository::generateCode(QString channelId) {
  return codeRequest(channelPath(channelId) + QStringLiteral("/channel-code"), true);
}

// Both verbs share one path and one reply shape, so `generate` decides just the verb and the label
// used in errors. The POST goes out without a body.
QCoro::Task<ChannelCodeModel> ChannelAdminRemoteRepository::codeRequest(QString path, bool generate) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = generate ? client->post(path) : client->get(path);
  const core::HttpReply reply = co_await std::move(request);
  const QByteArray where = (generate ? "POST " : "GET ") + path.toUtf8();
  co_return ChannelCodeModel::fromJson(dataObject(responseObject(reply, where.constData()), where.constData()));
}

// The code is sent exactly as given: trimming, letter case and length are the caller's concern.
QCoro::Task<ChannelModel> ChannelAdminRemoteRepository::redeemCode(QString code) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(QStringLiteral("/api/channel-codes/redeem"),
                              QJsonValue(QJsonObject{{QStringLiteral("code"), code}}));
  const core::HttpReply reply = co_await std::move(request);
  co_return ChannelModel::fromJson(
      dataObject(responseObject(reply, "POST /api/channel-codes/redeem"), "POST /api/channel-codes/redeem"));
}

QCoro::Task<QList<MemberSuggestionModel>> ChannelAdminRemoteRepository::fetchSuggestions(QString channelId) {
  return getList<MemberSuggestionModel>(channelPath(channelId) + QStringLiteral("/suggestions"), {});
}

// An empty `query` is still sent as `q`; it does not fall back to the suggestions route.
QCoro::Task<QList<MemberSuggestionModel>> ChannelAdminRemoteRepository::searchCandidates(QString channelId,
                                                                                         QString query) {
  return getList<MemberSuggestionModel>(channelPath(channelId) + QStringLiteral("/search"),
                                        {{QStringLiteral("q"), query}});
}

QCoro::Task<void> ChannelAdminRemoteRepository::inviteToChannel(QString channelId, QString userId) {
  return postIgnoringBody(channelPath(channelId) + QStringLiteral("/invite"),
                          QJsonObject{{QStringLiteral("user_id"), userId}});
}

QCoro::Task<QList<MemberModel>> ChannelAdminRemoteRepository::fetchChannelAdmins(QString channelId, QString query) {
  return getList<MemberModel>(channelPath(channelId) + QStringLiteral("/admins"), {{QStringLiteral("q"), query}});
}

QCoro::Task<QList<MemberModel>> ChannelAdminRemoteRepository::fetchChannelMembers(QString channelId, QString query) {
  return getList<MemberModel>(channelPath(channelId) + QStringLiteral("/members"), {{QStringLiteral("q"), query}});
}

// This and the two removals below change membership through a GET, so both ids travel in the path
// and there is no body.
QCoro::Task<void> ChannelAdminRemoteRepository::makeChannelAdmin(QString channelId, QString userId) {
  return getIgnoringBody(memberPath(channelId, userId, "make-admin"));
}
QCoro::Task<void> ChannelAdminRemoteRepository::removeChannelAdmin(QString channelId, QString userId) {
  return getIgnoringBody(memberPath(channelId, userId, "remove-admin"));
}
QCoro::Task<void> ChannelAdminRemoteRepository::removeChannelMember(QString channelId, QString userId) {
  return getIgnoringBody(memberPath(channelId, userId, "remove-member"));
}

QCoro::Task<QList<JoinRequestModel>> ChannelAdminRemoteRepository::fetchJoinRequests(QString query) {
  return getList<JoinRequestModel>(QStringLiteral("/api/join-requests"), {{QStringLiteral("q"), query}});
}

// The server's key is `group_id`, although the value is what this code calls a channel id.
QCoro::Task<void> ChannelAdminRemoteRepository::acceptJoinRequest(QString channelId, QString userId) {
  return postIgnoringBody(QStringLiteral("/api/join-requests/accept"),
                          QJsonObject{{QStringLiteral("group_id"), channelId}, {QStringLiteral("user_id"), userId}});
}

QCoro::Task<void> ChannelAdminRemoteRepository::declineJoinRequest(QString channelId, QString userId) {
  return postIgnoringBody(QStringLiteral("/api/join-requests/decline"),
                          QJsonObject{{QStringLiteral("group_id"), channelId}, {QStringLiteral("user_id"), userId}});
}

QCoro::Task<int> ChannelAdminRemoteRepository::fetchJoinRequestCount() {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/join-requests/count"));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue count = responseObject(reply, "GET /api/join-requests/count").value(QStringLiteral("count"));
  // `count` is read from the top level of the body, not from `data`. A missing key or a text such
  // as "3" fails here instead of passing for zero pending requests.
  if (!count.isDouble()) throw std::runtime_error("GET /api/join-requests/count: `count` is not a number");
  co_return int(count.toDouble());
}

// Requests A1, B1, A2 give two groups: A with A1 and A2, then B with B1. The group's channel is
// copied from its first request; the copies in later requests are ignored.
QList<JoinRequestGroup> groupJoinRequests(const QList<JoinRequestModel>& requests) {
  QList<JoinRequestGroup> groups;
  for (const JoinRequestModel& request : requests) {
    if (!request.channel()) continue;
    const QString id = request.channel()->id();
    auto it = std::find_if(groups.begin(), groups.end(), [&id](const JoinRequestGroup& g) { return g.channel.id() == id; });
    if (it == groups.end()) {
      groups.append(JoinRequestGroup{.channel = *request.channel(), .requests = {}});
      // Appending may move the list's storage, so the old iterator is dead and has to be taken
      // again; the new group is the last one.
      it = std::prev(groups.end());
    }
    it->requests.append(request);
  }
  return groups;
}

// `container` is used again after the wait, so it must outlive the task. The count is set only
// once a valid number has arrived, which is why a failure keeps the old one.
QCoro::Task<int> refreshJoinRequestCount(core::ProviderContainer* container) {
  std::shared_ptr<ChannelAdminRemoteRepository> repository = container->read(channelAdminRemoteRepositoryProvider);
  auto request = repository->fetchJoinRequestCount();
  const int count = co_await std::move(request);
  container->notifier(joinRequestCountProvider).set(count);
  co_return count;
}

}  // namespace quorvel
