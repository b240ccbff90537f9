/*
 * Turns each comment operation into one HTTP request and returns the answer's JSON object
 * undecoded, leaving models and caching to the caller. The methods share one path: take a
 * reference to the client, build the request, await it, then have responseObject check the body
 * under a label that names the endpoint. Deleting a comment ends with the await.
 */
#include "data/services/comment_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"

#include <QJsonArray>

namespace quorvel {

const core::Provider<std::shared_ptr<CommentRemoteRepository>> commentRemoteRepositoryProvider(
    QStringLiteral("commentRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<CommentRemoteRepository>(ref.watch(apiClientProvider)); });

namespace {

// The id is passed through pathSegment so that it stays a single part of the path. An id of c7
// gives /api/comments/c7, to which the like calls add /likes.
QString commentPath(const QString& commentId) { return QStringLiteral("/api/comments/") + core::pathSegment(commentId); }

// Creating and updating send the same shape: the text hi with mentions u1 and u2 gives
// {"body":"hi","mentions":["u1","u2"]}. Without mentions the key is still sent, with an empty
// array.
QJsonObject commentBody(const QString& body, const QStringList& mentionIds) {
  return QJsonObject{{QStringLiteral("body"), body}, {QStringLiteral("mentions"), QJsonArray::fromStringList(mentionIds)}};
}

}  // namespace

QCoro::Task<QJsonObject> CommentRemoteRepository::fetchComments(QString postId) {
  // The frame holds its own reference, so the client outlives the await even if the repository is
  // released while the request runs. The other methods do the same.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/posts/") + core::pathSegment(postId) + QStringLiteral("/comments"));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/posts/{id}/comments");
}

QCoro::Task<QJsonObject> CommentRemoteRepository::createComment(QString postId, QString body, QStringList mentionIds) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(QStringLiteral("/api/posts/") + core::pathSegment(postId) + QStringLiteral("/comments"),
                              commentBody(body, mentionIds));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "POST /api/posts/{id}/comments");
}

QCoro::Task<QJsonObject> CommentRemoteRepository::updateComment(QString commentId, QString body,
                                                                QStringList mentionIds) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->put(commentPath(commentId), commentBody(body, mentionIds));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "PUT /api/comments/{id}");
}

QCoro::Task<void> CommentRemoteRepository::deleteComment(QString commentId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->deleteRequest(commentPath(commentId));
  // Awaited for completion and failure only: an exception leaves through this task, so a caller
  // that gets past its own await knows the request did not throw.
  co_await std::move(request);
}

// Liking and unliking use the same path and differ only in the HTTP verb; neither passes a body.
QCoro::Task<QJsonObject> CommentRemoteRepository::likeComment(QString commentId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(commentPath(commentId) + QStringLiteral("/likes"));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "POST /api/comments/{id}/likes");
}

QCoro::Task<QJsonObject> CommentRemoteRepository::unlikeComment(QString commentId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->deleteRequest(commentPath(commentId) + QStringLiteral("/likes"));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "DELETE /api/comments/{id}/likes");
}

QCoro::Task<QJsonObject> CommentRemoteRepository::findMentions(QString query) {
  std::shared_ptr<core::HttpClient> client = client_;
  // The text goes in as a query item instead of being joined to the path, which leaves its
  // encoding to the client.
  auto request = client->get(QStringLiteral("/api/mentions"), {{QStringLiteral("q"), query}});
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/mentions");
}

}  // namespace quorvel
