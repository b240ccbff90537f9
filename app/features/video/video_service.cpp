/*
 * Asks the core API for video addresses and for pages of posts, and turns the JSON answers into
 * strings and Cursor<PostModel> pages. The two address calls check the id and then share
 * addressAt; getReels and getVideoPosts both end in parseCursorPostPage. Each request coroutine
 * copies client_ into a local before it waits, so the HTTP client outlives the wait even if the
 * service does not. Bad ids and malformed answers come out as exceptions.
 */
#include "features/video/video_service.h"

#include "core/value/enum_names.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <stdexcept>

namespace quorvel {

const core::Provider<std::shared_ptr<VideoService>> videoServiceProvider(
    QStringLiteral("videoServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<VideoService>(ref.watch(apiClientProvider)); });

bool isMediaId(const QString& id) {
  // One letter or digit must come first, then up to 63 letters, digits or dashes, so an empty text
  // or "-a" fails. The static pattern is built once, on the first call.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9-]{0,63}$"));
  return pattern.match(id).hasMatch();
}

namespace {
// A missing key and a JSON null both give none, while an empty string stays a value. A number such
// as 5 throws instead of passing as none.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw std::runtime_error(("\"" + key + "\" is not a text").toStdString());
  return value.toString();
}

void checkId(const QString& id) {
  if (!isMediaId(id)) throw std::invalid_argument("not a media id");
}
}  // namespace

Cursor<PostModel> parseCursorPostPage(const QJsonObject& body) {
  // toObject() gives an empty object when "meta" is missing or not an object, so such a page has
  // no keys instead of failing.
  const QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
  const QJsonValue data = body.value(QStringLiteral("data"));
  if (!data.isArray()) throw std::runtime_error("the page has no \"data\" list");
  QList<PostModel> items;
  PostJsonReader reader;
  for (const QJsonValue& element : data.toArray()) {
    // One bad element fails the whole page, so a caller never gets a list with silent gaps.
    if (!element.isObject()) throw std::runtime_error("an element of \"data\" is not an object");
    items.append(reader.read(element.toObject()));
  }
  return Cursor<PostModel>{.nextPageKey = optionalText(meta, QStringLiteral("next_cursor")),
                           .prevPageKey = optionalText(meta, QStringLiteral("prev_cursor")),
                           .items = std::move(items)};
}

// Path and member are taken by value because a coroutine keeps its own parameters across the wait,
// where references could dangle.
QCoro::Task<QString> VideoService::addressAt(QString path, QString member) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(path);
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue address = responseObject(reply, "GET video address").value(member);
  if (!address.isString()) throw std::runtime_error(("the answer has no \"" + member + "\"").toStdString());
  co_return address.toString();
}

// Not a coroutine itself: checkId throws straight from the call, before a task exists or a request
// is sent, so a handler around the co_await alone may come too late.
QCoro::Task<QString> VideoService::getSignedVideoUrl(QString videoId) {
  checkId(videoId);
  return addressAt(QStringLiteral("/api/videos/") + videoId + QStringLiteral("/url"), QStringLiteral("signedUrl"));
}

QCoro::Task<QString> VideoService::getVideoDownloadUrl(QString videoId) {
  checkId(videoId);
  return addressAt(QStringLiteral("/api/videos/") + videoId + QStringLiteral("/download-url"),
                   QStringLiteral("downloadUrl"));
}

QCoro::Task<Cursor<PostModel>> VideoService::getReels(std::optional<QString> cursor) {
  std::shared_ptr<core::HttpClient> client = client_;
  // No cursor and an empty cursor lead to the same request.
  auto request = client->get(QStringLiteral("/api/reels"), Cursor<PostModel>::query(cursor.value_or(QString())));
  const core::HttpReply reply = co_await std::move(request);
  co_return parseCursorPostPage(responseObject(reply, "GET /api/reels"));
}

std::pair<QString, QList<core::HttpClient::QueryItem>> VideoService::videoPostsRequest(const VideoPostsSource& source,
                                                                                       const QString& cursor) {
  QString path;
  QList<core::HttpClient::QueryItem> query;
  // The channel wins when both ids are set, and the type counts only without either: a source with
  // a channelId and a type asks the group's path and drops the type.
  if (source.channelId) {
    path = QStringLiteral("/api/groups/") + core::pathSegment(*source.channelId) + QStringLiteral("/posts/videos");
  } else if (source.profileId) {
    path = QStringLiteral("/api/profiles/") + core::pathSegment(*source.profileId) + QStringLiteral("/posts/videos");
  } else {
    path = QStringLiteral("/api/posts/videos");
    if (source.type) query.append({QStringLiteral("type"), core::enumValueName(*source.type)});
  }
  query.append(Cursor<PostModel>::query(cursor));
  // Sent with all three paths, even when startFrom is empty.
  query.append({QStringLiteral("start_from"), source.startFrom});
  return {path, query};
}

QCoro::Task<Cursor<PostModel>> VideoService::getVideoPosts(VideoPostsSource source, QString cursor) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto [path, query] = videoPostsRequest(source, cursor);
  auto request = client->get(path, std::move(query));
  const core::HttpReply reply = co_await std::move(request);
  co_return parseCursorPostPage(responseObject(reply, "GET video posts"));
}

}  // namespace quorvel
