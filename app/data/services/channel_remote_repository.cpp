/*
 * Turns channel operations into HTTP requests and the replies into models, without touching the
 * cache. Each request goes through the shared HttpClient, and the reply passes through
 * responseObject and, where a model is wanted, dataObject or dataObjects before fromJson; the two
 * post page requests hand back the raw body instead, and a deletion discards its reply. The
 * coroutines copy client_ into a local first, so the client stays alive while they are suspended
 * even if this repository is released.
 */
#include "data/services/channel_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/image_upload.h"
#include "data/api/response_body.h"
#include "data/models/cursor.h"


namespace quorvel {

const core::Provider<std::shared_ptr<ChannelRemoteRepository>> channelRemoteRepositoryProvider(
    QStringLiteral("channelRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChannelRemoteRepository>(ref.watch(apiClientProvider)); });

// Only the id is encoded. Callers append suffixes such as "/posts/paginate" afterwards, so the
// slashes in those stay separators: id "7" gives "/api/groups/7/posts/paginate".
QString channelPath(const QString& channelId) { return QStringLiteral("/api/groups/") + core::pathSegment(channelId); }

// Shared by the three list getters, which are plain functions returning this coroutine's task.
// Path and query are taken by value so that they live in the coroutine frame, not in a caller that
// has already returned.
QCoro::Task<QList<ChannelModel>> ChannelRemoteRepository::getList(QString path,
                                                                  QList<core::HttpClient::QueryItem> query) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(path, std::move(query));
  const core::HttpReply reply = co_await std::move(request);
  // The label handed to the readers is built from the path without the query, so the managed list
  // is named "GET /api/groups". It has to be a named local because constData() points into it
  // while the reply is read.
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
  auto request = client->get(channelPath(channelId));
  const core::HttpReply reply = co_await std::move(request);
  // The label keeps the literal {id}, so the actual channel id does not appear in it.
  co_return ChannelModel::fromJson(dataObject(responseObject(reply, "GET /api/groups/{id}"), "GET /api/groups/{id}"));
}

// Returns the body unparsed because the caller needs the next cursor as well as the posts;
// ChannelService reads both with readPostsPage. Cursor<int> is named only for its static query(),
// so its item type has no bearing on the posts.
QCoro::Task<QJsonObject> ChannelRemoteRepository::getChannelPostsPage(QString channelId, QString cursor) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(channelPath(channelId) + QStringLiteral("/posts/paginate"), Cursor<int>::query(cursor));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/groups/{id}/posts/paginate");
}

QCoro::Task<QJsonObject> ChannelRemoteRepository::fetchUnreadPosts(QString channelId, QString cursor) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(channelPath(channelId) + QStringLiteral("/posts/unread"), Cursor<int>::query(cursor));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/groups/{id}/posts/unread");
}

// A channel without a location and a location without an id both end as an empty locationId. Start
// an edit from this copy and change single fields: a default-constructed ChannelEdit would send
// its defaults over the channel's current values.
ChannelEdit ChannelEdit::of(const ChannelModel& channel) {
  const std::optional<LocationModel> location = channel.location();
  return ChannelEdit{.name = channel.name(),
                     .description = channel.description(),
                     .visibility = channel.visibility(),
                     .privacy = channel.parseGroupPrivacy(),
                     .locationId = location ? location->id() : std::nullopt,
                     .posterType = channel.posterType(),
                     .commenterType = channel.commenterType()};
}

// An empty locationId is written as an explicit JSON null, so the key is present in every body and
// an edit can express "no location".
QJsonObject ChannelEdit::toJson() const {
  return QJsonObject{
      {QStringLiteral("name"), name},
      {QStringLiteral("description"), description},
      {QStringLiteral("visibility"), core::enumValueName(visibility)},
      {QStringLiteral("privacy"), core::enumValueName(privacy)},
      {QStringLiteral("location_id"), locationId ? QJsonValue(double(*locationId)) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("poster_type"), core::enumValueName(posterType)},
      {QStringLiteral("commenter_type"), core::enumValueName(commenterType)},
  };
}

// The body is written out here instead of through ChannelEdit::toJson, and it carries six keys:
// there is no location_id. Changing the defaults of ChannelEdit therefore does not change what a
// new channel is created with.
QCoro::Task<ChannelModel> ChannelRemoteRepository::createChannel(QString name, QString description) {
  std::shared_ptr<core::HttpClient> client = client_;
  const QJsonObject body{{QStringLiteral("name"), name},
                         {QStringLiteral("description"), description},
                         {QStringLiteral("visibility"), core::enumValueName(GroupVisibility::visible)},
                         {QStringLiteral("privacy"), core::enumValueName(GroupPrivacy::privateGroup)},
                         {QStringLiteral("poster_type"), core::enumValueName(PosterType::all)},
                         {QStringLiteral("commenter_type"), core::enumValueName(CommenterType::all)}};
  auto request = client->post(QStringLiteral("/api/groups"), body);
  const core::HttpReply reply = co_await std::move(request);
  co_return ChannelModel::fromJson(dataObject(responseObject(reply, "POST /api/groups"), "POST /api/groups"));
}

QCoro::Task<ChannelModel> ChannelRemoteRepository::updateChannel(QString channelId, ChannelEdit edit) {
  std::shared_ptr<core::HttpClient> client = client_;
  // The whole edit is sent, not a difference. The returned model comes from the reply, so it shows
  // what the server answered and not what was typed.
  auto request = client->post(channelPath(channelId), edit.toJson());
  const core::HttpReply reply = co_await std::move(request);
  co_return ChannelModel::fromJson(
      dataObject(responseObject(reply, "POST /api/groups/{id}"), "POST /api/groups/{id}"));
}

QCoro::Task<void> ChannelRemoteRepository::deleteChannel(QString channelId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->deleteRequest(channelPath(channelId));
  // Awaited although the reply is dropped, so that an error from the request reaches the caller;
  // ChannelService::deleteChannel relies on that to keep its cached channel.
  co_await std::move(request);
}

// Both image kinds share this and differ only in the path suffix their callers build. The task of
// uploadImageFile is returned directly, so this function has no frame of its own to keep alive.
QCoro::Task<ImageModel> ChannelRemoteRepository::uploadImage(QString path, QString filePath,
                                                              core::HttpClient::Progress progress) {
  return uploadImageFile(client_, std::move(path), std::move(filePath), std::move(progress));
}

QCoro::Task<ImageModel> ChannelRemoteRepository::uploadCoverImage(QString channelId, QString filePath,
                                                                   core::HttpClient::Progress progress) {
  return uploadImage(channelPath(channelId) + QStringLiteral("/cover-images"), std::move(filePath), std::move(progress));
}

QCoro::Task<ImageModel> ChannelRemoteRepository::uploadAvatarImage(QString channelId, QString filePath,
                                                                    core::HttpClient::Progress progress) {
  return uploadImage(channelPath(channelId) + QStringLiteral("/avatar-images"), std::move(filePath),
                     std::move(progress));
}

}  // namespace quorvel
