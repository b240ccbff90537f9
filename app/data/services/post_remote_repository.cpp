/*
 * Turns each post operation into one HTTP request under /api/posts and, except for deletion,
 * returns the answer's JSON body. The methods share one path: copy the client, build the request,
 * await it and pass the reply to responseObject with a label naming the request. No state is kept
 * between calls, and turning bodies into models is left to the callers.
 */
#include "data/services/post_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"
#include "data/models/cursor.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostRemoteRepository>> postRemoteRepositoryProvider(
    QStringLiteral("postRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<PostRemoteRepository>(ref.watch(apiClientProvider)); });

QCoro::Task<QJsonObject> PostRemoteRepository::fetchPostsPage(QString cursor, std::optional<PostType> type) {
  // The copy keeps the client alive across the await, even if this repository is destroyed
  // meanwhile.
  std::shared_ptr<core::HttpClient> client = client_;
  QList<core::HttpClient::QueryItem> query = Cursor<int>::query(cursor);
  if (type) query.append({QStringLiteral("type"), core::enumValueName(*type)});
  auto request = client->get(QStringLiteral("/api/posts"), std::move(query));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/posts");
}

QCoro::Task<QJsonObject> PostRemoteRepository::fetchPostById(QString postId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/posts/") + core::pathSegment(postId));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/posts/{id}");
}

QCoro::Task<QJsonObject> PostRemoteRepository::fetchPostById(QString postId, std::chrono::milliseconds timeout) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request = client->prepare("GET", QStringLiteral("/api/posts/") + core::pathSegment(postId));
  // The one value fills all three deadlines: a timeout of 5 s sets 5 s for each of them and is not
  // divided among them. The request is prepared by hand so that they can be set before it is sent.
  request.deadlines = core::HttpDeadlines{timeout, timeout, timeout};
  auto sending = client->fetch(std::move(request));
  const core::HttpReply reply = co_await std::move(sending);
  co_return responseObject(reply, "GET /api/posts/{id}");
}

QCoro::Task<QJsonObject> PostRemoteRepository::pinPostOnServer(QString postId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(QStringLiteral("/api/posts/") + core::pathSegment(postId) + QStringLiteral("/pin"));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "POST /api/posts/{id}/pin");
}

QCoro::Task<QJsonObject> PostRemoteRepository::unpinPostOnServer(QString postId) {
  std::shared_ptr<core::HttpClient> client = client_;
  // Same path as pinning; only the HTTP method tells the two apart.
  auto request =
      client->deleteRequest(QStringLiteral("/api/posts/") + core::pathSegment(postId) + QStringLiteral("/pin"));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "DELETE /api/posts/{id}/pin");
}

QCoro::Task<void> PostRemoteRepository::deletePostOnServer(QString postId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->deleteRequest(QStringLiteral("/api/posts/") + core::pathSegment(postId));
  // The reply is dropped, so success means just that the await did not throw.
  co_await std::move(request);
}

}  // namespace quorvel
