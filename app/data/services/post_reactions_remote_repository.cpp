/*
 * Talks to the server about reactions: it adds or removes one, reloads a post and lists who
 * reacted. The methods for a reaction share one path per kind and post, and the HTTP method
 * decides what happens there. Answers pass through responseObject before they reach the caller as
 * JSON or as profiles.
 */
#include "data/services/post_reactions_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"
#include "data/services/post_remote_repository.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostReactionsRemoteRepository>> postReactionsRemoteRepositoryProvider(
    QStringLiteral("postReactionsRemoteRepositoryProvider"), [](const core::Ref& ref) {
      return std::make_shared<PostReactionsRemoteRepository>(ref.watch(apiClientProvider));
    });

// A prayer on post 42 gives /api/posts/42/prayers. The bare post path is returned only for a value
// outside the three kinds.
QString PostReactionsRemoteRepository::path(ReactionKind kind, const QString& postId) {
  const QString base = QStringLiteral("/api/posts/") + core::pathSegment(postId);
  switch (kind) {
    case ReactionKind::praise:
      return base + QStringLiteral("/praises");
    case ReactionKind::prayer:
      return base + QStringLiteral("/prayers");
    case ReactionKind::like:
      return base + QStringLiteral("/likes");
  }
  return base;
}

QCoro::Task<QJsonObject> PostReactionsRemoteRepository::add(ReactionKind kind, QString postId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(path(kind, postId));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "POST reaction");
}

QCoro::Task<QJsonObject> PostReactionsRemoteRepository::remove(ReactionKind kind, QString postId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->deleteRequest(path(kind, postId));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "DELETE reaction");
}

// Does the work of add or remove, chosen by the flag, but with the caller's time limit: the one
// timeout is set for all three deadlines of the request.
QCoro::Task<QJsonObject> PostReactionsRemoteRepository::send(ReactionKind kind, bool add, QString postId,
                                                             std::chrono::milliseconds timeout) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request = client->prepare(add ? "POST" : "DELETE", path(kind, postId));
  request.deadlines = core::HttpDeadlines{timeout, timeout, timeout};
  auto sending = client->fetch(std::move(request));
  const core::HttpReply reply = co_await std::move(sending);
  co_return responseObject(reply, add ? "POST reaction" : "DELETE reaction");
}

QCoro::Task<QJsonObject> PostReactionsRemoteRepository::fetchPost(QString postId) {
  // The repository is a local of this coroutine and the request is awaited here, so it stays alive
  // until the answer is in.
  PostRemoteRepository posts(client_);
  auto request = posts.fetchPostById(std::move(postId));
  co_return co_await std::move(request);
}

QCoro::Task<QList<ProfileModel>> PostReactionsRemoteRepository::fetchReactors(ReactionKind kind, QString postId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(path(kind, postId));
  const core::HttpReply reply = co_await std::move(request);
  // Unwraps in three steps: the reply's JSON object, the list of objects under its data, then one
  // profile from each.
  co_return readEach<ProfileModel>(dataObjects(responseObject(reply, "GET reactions"), "GET reactions"),
                                   [](const QJsonObject& o) { return ProfileModel::fromJson(o); });
}

}  // namespace quorvel
