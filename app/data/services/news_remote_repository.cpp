/*
 * Sends the GET requests for topics, regions, region summaries, stories, prayer requests and the
 * viewer count, and turns each reply into JSON. The JSON endpoints differ only in path and query
 * and all end in getObject, which prepares, sends and reads one request. Checking the "data"
 * payload is left to the caller. The viewer count is sent separately, because it needs a header of
 * its own and returns a number instead of the body.
 */
#include "data/services/news_remote_repository.h"

#include "data/api/response_body.h"
#include "data/api/supporter_api_client.h"
#include "data/models/json_read.h"

namespace quorvel {

const core::Provider<std::shared_ptr<NewsRemoteRepository>> newsRemoteRepositoryProvider(
    QStringLiteral("newsRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<NewsRemoteRepository>(ref.watch(supporterApiClientProvider)); });

core::HttpDeadlines deadlinesOf(std::chrono::milliseconds timeout) { return core::HttpDeadlines{timeout, timeout, timeout}; }

// Absent filters add nothing: page 1 without topic or region gives an empty query, while page 2
// with the region "asia" gives page=2 and region=asia. A filter that is set but empty is still
// sent, since only its presence is tested.
QList<core::HttpClient::QueryItem> NewsRemoteRepository::storiesQuery(int page, const std::optional<QString>& region,
                                                                       const std::optional<QString>& topic) {
  QList<core::HttpClient::QueryItem> query;
  if (page > 1) query.append({QStringLiteral("page"), QString::number(page)});
  if (topic) query.append({QStringLiteral("topic"), *topic});
  if (region) query.append({QStringLiteral("region"), *region});
  return query;
}

// The client is copied before the first co_await and the other arguments are taken by value, so
// the request can finish after the repository is gone. Only the pointer of where is kept, so it
// must outlive the request, as the string literals passed here do.
QCoro::Task<QJsonObject> NewsRemoteRepository::getObject(QString path, QList<core::HttpClient::QueryItem> query,
                                                         Timeout timeout, const char* where) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request = client->prepare("GET", path);
  request.query = std::move(query);
  request.deadlines = deadlinesOf(timeout);
  auto sending = client->fetch(std::move(request));
  const core::HttpReply reply = co_await std::move(sending);
  co_return responseObject(reply, where);
}

QCoro::Task<QJsonObject> NewsRemoteRepository::fetchTopics(Timeout timeout) {
  return getObject(QStringLiteral("/api/v1/topics"), {}, timeout, "GET /api/v1/topics");
}

QCoro::Task<QJsonObject> NewsRemoteRepository::fetchRegions(Timeout timeout) {
  return getObject(QStringLiteral("/api/v1/regions"), {}, timeout, "GET /api/v1/regions");
}

QCoro::Task<QJsonObject> NewsRemoteRepository::fetchRegionSummaries(Timeout timeout) {
  return getObject(QStringLiteral("/api/v1/regions/summary"), {}, timeout, "GET /api/v1/regions/summary");
}

QCoro::Task<QJsonObject> NewsRemoteRepository::fetchStoriesPage(int page, std::optional<QString> region,
                                                               std::optional<QString> topic, Timeout timeout) {
  return getObject(QStringLiteral("/api/v1/stories"), storiesQuery(page, region, topic), timeout,
                   "GET /api/v1/stories");
}

QCoro::Task<QJsonObject> NewsRemoteRepository::fetchPrayerRequests(int page, Timeout timeout) {
  QList<core::HttpClient::QueryItem> query;
  if (page > 1) query.append({QStringLiteral("page"), QString::number(page)});
  return getObject(QStringLiteral("/api/v1/prayer-requests"), std::move(query), timeout,
                   "GET /api/v1/prayer-requests");
}

QCoro::Task<QJsonObject> NewsRemoteRepository::fetchStory(QString storyId, Timeout timeout) {
  return getObject(QStringLiteral("/api/v1/stories/") + core::pathSegment(storyId), {}, timeout,
                   "GET /api/v1/stories/{id}");
}

// Built by hand rather than through getObject, which has no way to add the token header. The count
// is read from the top level of the body.
QCoro::Task<qint64> NewsRemoteRepository::fetchViewerCount(QString viewerToken, Timeout timeout) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request = client->prepare("GET", QStringLiteral("/api/viewers"));
  request.setHeader("X-Viewer-Token", viewerToken.toUtf8());
  request.deadlines = deadlinesOf(timeout);
  auto sending = client->fetch(std::move(request));
  const core::HttpReply reply = co_await std::move(sending);
  const QJsonObject body = responseObject(reply, "GET /api/viewers");
  co_return jsonread::integer(body, "count", "GET /api/viewers");
}

}  // namespace quorvel
