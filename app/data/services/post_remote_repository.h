#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/post_type.h"

#include <QCoroTask>

#include <chrono>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace quorvel {

// The post requests of the core API. Every answer must be a JSON object;
// another shape fails with a JsonError, a failed request with the client's
// RequestError.
class PostRemoteRepository {
 public:
  explicit PostRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/posts with `cursor` (only when not empty) and `type` (only when
  // given); the answer's body.
  QCoro::Task<QJsonObject> fetchPostsPage(QString cursor, std::optional<PostType> type);
  // GET /api/posts/{id}; the answer's body.
  QCoro::Task<QJsonObject> fetchPostById(QString postId);
  // The same within the given time.
  QCoro::Task<QJsonObject> fetchPostById(QString postId, std::chrono::milliseconds timeout);
  // POST /api/posts/{id}/pin and DELETE /api/posts/{id}/pin; the answer's body.
  QCoro::Task<QJsonObject> pinPostOnServer(QString postId);
  QCoro::Task<QJsonObject> unpinPostOnServer(QString postId);
  // DELETE /api/posts/{id}; the body is not read.
  QCoro::Task<void> deletePostOnServer(QString postId);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<PostRemoteRepository>> postRemoteRepositoryProvider;

}  // namespace quorvel
