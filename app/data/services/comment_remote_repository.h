#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace quorvel {

// The comment and mention requests of the core API. Every answer must be a
// JSON object; another shape fails with a JsonError, a failed request with
// the client's RequestError.
class CommentRemoteRepository {
 public:
  explicit CommentRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/posts/{id}/comments: all of them in one answer.
  QCoro::Task<QJsonObject> fetchComments(QString postId);
  // POST /api/posts/{id}/comments and PUT /api/comments/{id} with `body` and `mentions`.
  QCoro::Task<QJsonObject> createComment(QString postId, QString body, QStringList mentionIds);
  QCoro::Task<QJsonObject> updateComment(QString commentId, QString body, QStringList mentionIds);
  // DELETE /api/comments/{id}; the answer is not read.
  QCoro::Task<void> deleteComment(QString commentId);
  // POST and DELETE /api/comments/{id}/likes.
  QCoro::Task<QJsonObject> likeComment(QString commentId);
  QCoro::Task<QJsonObject> unlikeComment(QString commentId);
  // GET /api/mentions with `q` (sent also when empty).
  QCoro::Task<QJsonObject> findMentions(QString query);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<CommentRemoteRepository>> commentRemoteRepositoryProvider;

}  // namespace quorvel
