/*
 * Carries out what a member does with channels: answering invitations, joining and leaving, asking
 * to join, switching notifications, and searching. Each service takes its path from an id, sends
 * one request through the shared client and reads the reply into a model where one is needed.
 * Membership actions start an analytics event first and do not wait for it. Leaving and join
 * requests also update the local channel cache, strictly after the server has answered, so a
 * failed request leaves the cache alone. The providers at the end wire the services to their
 * dependencies.
 */
#include "data/services/channel_membership_services.h"

#include "core/async/unawaited.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"
#include "data/database/channel_local_repository.h"
#include "data/models/json_read.h"
#include "data/services/analytics_service.h"
#include "data/services/channel_remote_repository.h"

namespace quorvel {

namespace {

QJsonObject channelParameter(const QString& channelId) { return QJsonObject{{QStringLiteral("channel_id"), channelId}}; }

// Starts the event and returns at once, so analytics can neither delay nor fail the member's
// action. The last argument is the text for a failure, for example "Analytics CHANNEL_JOIN failed:
// ".
void log(const std::shared_ptr<AnalyticsService>& analytics, const char* event, const char* description,
         std::optional<QJsonObject> parameters = std::nullopt) {
  core::unawaited(analytics->logEvent(QLatin1String(event), QLatin1String(description), std::move(parameters)),
                  QStringLiteral("Analytics ") + QLatin1String(event) + QStringLiteral(" failed: "));
}

// A free coroutine that takes the client by value: its own copy lives until the reply arrives,
// even if the service that called it is gone by then.
QCoro::Task<void> getIgnoringBody(std::shared_ptr<core::HttpClient> client, QString path) {
  auto request = client->get(path);
  co_await std::move(request);
}

// The id is a number, so it needs no escaping: 7 with "accept" gives
// "/api/group-invitations/7/accept".
QString invitationPath(qint64 id, const char* action) {
  return QStringLiteral("/api/group-invitations/") + QString::number(id) + QLatin1Char('/') + QLatin1String(action);
}

// Subscriptions live under "/api/channels/", not under the path that channelPath builds for the
// other calls, so the two helpers are not interchangeable.
QString subscribePath(const QString& channelId) {
  return QStringLiteral("/api/channels/") + core::pathSegment(channelId) + QStringLiteral("/subscribe");
}

}  // namespace

ChannelInvitationModel ChannelInvitationModel::fromJson(const QJsonObject& json) {
  const char* where = "ChannelInvitationModel";
  // A missing `id` also lands here, since an absent key is not a number. Without the check it
  // would silently become 0.
  if (!json.value(QLatin1String("id")).isDouble()) throw core::JsonError(QStringLiteral("ChannelInvitationModel.id: expected a number"));
  const std::optional<QDateTime> created = jsonread::optionalDateTime(json, "created_at", where);
  // Throwing here lets `createdAt` be a plain date instead of an optional: a model that was read
  // has one.
  if (!created) throw core::JsonError(QStringLiteral("ChannelInvitationModel.created_at: required"));
  ChannelInvitationModel model;
  // The id passes through a double, which is exact for whole numbers up to 2^53
  // (9007199254740992).
  model.id = qint64(json.value(QLatin1String("id")).toDouble());
  model.fromId = jsonread::text(json, "from_id", where);
  model.toId = jsonread::text(json, "to_id", where);
  model.groupId = jsonread::text(json, "group_id", where);
  model.fromName = jsonread::text(json, "from_name", where);
  model.groupName = jsonread::text(json, "group_name", where);
  model.groupPrivacy = jsonread::text(json, "group_privacy", where);
  model.createdAt = *created;
  // Without a picture the field stays empty and the read goes on; a picture that is present has to
  // be readable as an image.
  if (auto picture = jsonread::optionalObject(json, "from_profile_picture", where)) {
    model.fromProfilePicture = ImageModel::fromJson(*picture);
  }
  return model;
}

// The picture's key is written even when there is none, with null as its value, so the set of keys
// is the same for each invitation.
QJsonObject ChannelInvitationModel::toJson() const {
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("from_id"), fromId},
                     {QStringLiteral("to_id"), toId},
                     {QStringLiteral("group_id"), groupId},
                     {QStringLiteral("from_name"), fromName},
                     {QStringLiteral("group_name"), groupName},
                     {QStringLiteral("group_privacy"), groupPrivacy},
                     {QStringLiteral("created_at"), core::detail::writeJsonDateTime(createdAt)},
                     {QStringLiteral("from_profile_picture"),
                      fromProfilePicture ? QJsonValue(fromProfilePicture->toJson()) : QJsonValue()}};
}

QString ChannelInvitationModel::toString() const {
  QString out = QStringLiteral("ChannelInvitationModel(");
  // `value` is generic so that numbers, texts, the date and the optional picture share one path
  // through appendText. `last` suppresses the separator; a field added at the end must take the
  // flag over from `fromProfilePicture`.
  const auto field = [&out](const char* name, const auto& value, bool last = false) {
    out += QLatin1String(name);
    out += QLatin1String(": ");
    core::appendText(out, value);
    if (!last) out += QLatin1String(", ");
  };
  field("id", id);
  field("fromId", fromId);
  field("toId", toId);
  field("groupId", groupId);
  field("fromName", fromName);
  field("groupName", groupName);
  field("groupPrivacy", groupPrivacy);
  field("createdAt", createdAt);
  field("fromProfilePicture", fromProfilePicture, true);
  out += QLatin1Char(')');
  return out;
}

QCoro::Task<std::optional<ChannelInvitationModel>> ChannelInvitationService::fetchInvitation(QString channelId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(channelPath(channelId) + QStringLiteral("/invitationV1022"));
  const core::HttpReply reply = co_await std::move(request);
  // Having no invitation is a normal answer, not an error: a body that is not an object, or is
  // `{}`, gives none. Any other object must hold a readable invitation, or the call fails.
  if (!reply.data.isObject() || reply.data.toObject().isEmpty()) co_return std::nullopt;
  co_return ChannelInvitationModel::fromJson(dataObject(reply.data.toObject(), "GET /api/groups/{id}/invitationV1022"));
}

QCoro::Task<void> ChannelInvitationService::join(QString channelId) {
  // The event is started before the request, so it records the attempt: a join that the server
  // refuses is logged too. The other actions in this class keep the same order.
  log(analytics_, "CHANNEL_JOIN", "joined a channel", channelParameter(channelId));
  co_await getIgnoringBody(client_, channelPath(channelId) + QStringLiteral("/join"));
}

QCoro::Task<void> ChannelInvitationService::accept(qint64 invitationId) {
  // Just the invitation's id is known here, so the event carries no channel, unlike joining and
  // leaving.
  log(analytics_, "CHANNEL_ACCEPT_INVITE", "accepted a channel invite");
  co_await getIgnoringBody(client_, invitationPath(invitationId, "accept"));
}

QCoro::Task<void> ChannelInvitationService::decline(qint64 invitationId) {
  log(analytics_, "CHANNEL_DECLINE_INVITE", "declined a channel invite");
  // The route says "reject" where the method and the event say decline.
  co_await getIgnoringBody(client_, invitationPath(invitationId, "reject"));
}

QCoro::Task<void> ChannelInvitationService::leave(QString channelId) {
  // Copied before the first wait because the cache is needed after the reply, when the service may
  // already have been released.
  std::shared_ptr<ChannelLocalRepository> local = local_;
  log(analytics_, "CHANNEL_LEAVE", "left a channel", channelParameter(channelId));
  co_await getIgnoringBody(client_, channelPath(channelId) + QStringLiteral("/leave"));
  // Reached only if the request did not throw. If the deletion itself fails, the call fails
  // although the member has already left on the server.
  auto remove = local->deleteChannel(channelId);
  co_await std::move(remove);
}

// Shared by asking and cancelling, which differ in the event, the verb and the error label; path,
// reply shape and caching are the same.
QCoro::Task<ChannelModel> ChannelJoinRequestService::send(QString channelId, bool cancel) {
  std::shared_ptr<core::HttpClient> client = client_;
  std::shared_ptr<ChannelLocalRepository> local = local_;
  if (cancel) {
    log(analytics_, "CHANNEL_CANCEL_JOIN", "cancelled their own request to join a private channel",
        channelParameter(channelId));
  } else {
    log(analytics_, "CHANNEL_REQUEST_TO_JOIN", "requested to join a visible private channel",
        channelParameter(channelId));
  }
  const QString path = channelPath(channelId) + QStringLiteral("/request");
  const char* where = cancel ? "DELETE /api/groups/{id}/request" : "POST /api/groups/{id}/request";
  // Optional because the two branches fill it; one of them always does, so it can be dereferenced
  // below.
  std::optional<core::HttpReply> reply;
  if (cancel) {
    auto request = client->deleteRequest(path);
    reply = co_await std::move(request);
  } else {
    auto request = client->post(path);
    reply = co_await std::move(request);
  }
  ChannelModel channel = ChannelModel::fromJson(dataObject(responseObject(*reply, where), where));
  // The save is awaited before returning, so a caller that reads the cache next finds the new
  // state. A failing save therefore fails the call even though the server has accepted the change.
  auto save = local->saveChannel(channel);
  co_await std::move(save);
  co_return channel;
}

QCoro::Task<ChannelModel> ChannelJoinRequestService::requestToJoin(QString channelId) {
  return send(std::move(channelId), false);
}
QCoro::Task<ChannelModel> ChannelJoinRequestService::cancelRequest(QString channelId) {
  return send(std::move(channelId), true);
}

// The server's channel goes to the caller alone; a copy in the cache keeps its old subscription
// state until someone saves the new one.
QCoro::Task<ChannelModel> ChannelSubscriptionService::subscribe(QString channelId) {
  std::shared_ptr<core::HttpClient> client = client_;
  const QString path = subscribePath(channelId);
  auto request = client->post(path);
  const core::HttpReply reply = co_await std::move(request);
  const char* where = "POST /api/channels/{id}/subscribe";
  co_return ChannelModel::fromJson(dataObject(responseObject(reply, where), where));
}

// Same path as subscribing; the DELETE verb alone turns it into the opposite.
QCoro::Task<ChannelModel> ChannelSubscriptionService::unsubscribe(QString channelId) {
  std::shared_ptr<core::HttpClient> client = client_;
  const QString path = subscribePath(channelId);
  auto request = client->deleteRequest(path);
  const core::HttpReply reply = co_await std::move(request);
  const char* where = "DELETE /api/channels/{id}/subscribe";
  co_return ChannelModel::fromJson(dataObject(responseObject(reply, where), where));
}

QCoro::Task<QList<ImageModel>> ChannelMemberService::fetchMemberListPictures(QString channelId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(channelPath(channelId) + QStringLiteral("/member-list-pictures"));
  const core::HttpReply reply = co_await std::move(request);
  const char* where = "GET /api/groups/{id}/member-list-pictures";
  co_return readEach<ImageModel>(dataObjects(responseObject(reply, where), where),
                                 [](const QJsonObject& o) { return ImageModel::fromJson(o); });
}

// Both keys are always written, so a channel result has the form {"channel": {...}, "post": null}.
QJsonObject SearchModel::toJson() const {
  return QJsonObject{{QStringLiteral("channel"), channel ? QJsonValue(channel->toJson()) : QJsonValue()},
                     {QStringLiteral("post"), post ? QJsonValue(post->toJson()) : QJsonValue()}};
}

QString SearchModel::toString() const {
  QString out = QStringLiteral("SearchModel(channel: ");
  core::appendText(out, channel);
  out += QLatin1String(", post: ");
  core::appendText(out, post);
  out += QLatin1Char(')');
  return out;
}

// The two parts are read independently. An entry with neither is accepted and gives an empty
// result, so users of the model have to test both fields before use.
SearchModel SearchModel::fromJson(const QJsonObject& json) {
  SearchModel model;
  if (auto channel = jsonread::optionalObject(json, "channel", "SearchModel")) {
    model.channel = ChannelModel::fromJson(*channel);
  }
  if (auto post = jsonread::optionalObject(json, "post", "SearchModel")) model.post = PostModel::fromJson(*post);
  return model;
}

// `page` is passed on unchecked, and the page size is fixed by kPageSize. The whole body goes to
// MetaPage, not just its `data`, and SearchModel::fromJson reads the single entries.
QCoro::Task<MetaPage<SearchModel>> SearchService::search(int page, QString query) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/search"), {{QStringLiteral("q"), query},
                                                             {QStringLiteral("page"), QString::number(page)},
                                                             {QStringLiteral("per_page"), QString::number(kPageSize)}});
  const core::HttpReply reply = co_await std::move(request);
  co_return MetaPage<SearchModel>::read(responseObject(reply, "GET /api/search"),
                                        [](const QJsonObject& o) { return SearchModel::fromJson(o); });
}

// The dependencies are watched, so replacing one of them builds a new service. Calls already under
// way finish with the client and cache they copied at the start.
const core::Provider<std::shared_ptr<ChannelInvitationService>> channelInvitationServiceProvider(
    QStringLiteral("channelInvitationServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<ChannelInvitationService>(ref.watch(apiClientProvider),
                                                        ref.watch(channelLocalRepositoryProvider),
                                                        ref.watch(analyticsServiceProvider));
    });
const core::Provider<std::shared_ptr<ChannelJoinRequestService>> channelJoinRequestServiceProvider(
    QStringLiteral("channelJoinRequestServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<ChannelJoinRequestService>(ref.watch(apiClientProvider),
                                                         ref.watch(channelLocalRepositoryProvider),
                                                         ref.watch(analyticsServiceProvider));
    });
// The subscription, member and search services neither log nor cache, so the client is all they
// depend on.
const core::Provider<std::shared_ptr<ChannelSubscriptionService>> channelSubscriptionServiceProvider(
    QStringLiteral("channelSubscriptionServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChannelSubscriptionService>(ref.watch(apiClientProvider)); });
const core::Provider<std::shared_ptr<ChannelMemberService>> channelMemberServiceProvider(
    QStringLiteral("channelMemberServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChannelMemberService>(ref.watch(apiClientProvider)); });
const core::Provider<std::shared_ptr<SearchService>> searchServiceProvider(
    QStringLiteral("searchServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<SearchService>(ref.watch(apiClientProvider)); });

}  // namespace quorvel
