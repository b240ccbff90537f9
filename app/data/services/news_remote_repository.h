#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QCoroTask>
#include <QJsonObject>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

// The news endpoints of the supporter API (no token). Every answer but the
// viewer count carries its payload under "data"; each request is bounded by
// the timeout given.
class NewsRemoteRepository {
 public:
  using Timeout = std::chrono::milliseconds;

  explicit NewsRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/v1/topics, /api/v1/regions and /api/v1/regions/summary: the body.
  QCoro::Task<QJsonObject> fetchTopics(Timeout timeout);
  QCoro::Task<QJsonObject> fetchRegions(Timeout timeout);
  QCoro::Task<QJsonObject> fetchRegionSummaries(Timeout timeout);
  // GET /api/v1/stories: "page" only beyond page 1, "topic" and "region"
  // when given.
  QCoro::Task<QJsonObject> fetchStoriesPage(int page, std::optional<QString> region, std::optional<QString> topic,
                                            Timeout timeout);
  // GET /api/v1/prayer-requests: "page" only beyond page 1.
  QCoro::Task<QJsonObject> fetchPrayerRequests(int page, Timeout timeout);
  // GET /api/v1/stories/{id}, the id as one path segment.
  QCoro::Task<QJsonObject> fetchStory(QString storyId, Timeout timeout);
  // GET /api/viewers with X-Viewer-Token: "count" of the body (not under
  // "data"), 0 when absent or null.
  QCoro::Task<qint64> fetchViewerCount(QString viewerToken, Timeout timeout);

  // The query of a stories page.
  static QList<core::HttpClient::QueryItem> storiesQuery(int page, const std::optional<QString>& region,
                                                          const std::optional<QString>& topic);

 private:
  QCoro::Task<QJsonObject> getObject(QString path, QList<core::HttpClient::QueryItem> query, Timeout timeout,
                                     const char* where);

  std::shared_ptr<core::HttpClient> client_;
};

// Every deadline of a request set to one duration.
core::HttpDeadlines deadlinesOf(std::chrono::milliseconds timeout);

extern const core::Provider<std::shared_ptr<NewsRemoteRepository>> newsRemoteRepositoryProvider;

}  // namespace quorvel
