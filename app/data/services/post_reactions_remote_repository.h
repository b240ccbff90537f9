#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/profile_model.h"

#include <QCoroTask>
#include <QJsonObject>

#include <chrono>
#include <memory>

namespace quorvel {

// The three reactions to a post: praise, prayer and like.
enum class ReactionKind { praise, prayer, like };

// The reaction requests of the core API: POST adds, DELETE removes, GET lists
// who reacted. Adding and removing answer with the post as the server now
// has it; the body must be a JSON object.
class PostReactionsRemoteRepository {
 public:
  explicit PostReactionsRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<QJsonObject> add(ReactionKind kind, QString postId);
  QCoro::Task<QJsonObject> remove(ReactionKind kind, QString postId);
  // Adds (POST) or removes (DELETE) within the given time.
  QCoro::Task<QJsonObject> send(ReactionKind kind, bool add, QString postId, std::chrono::milliseconds timeout);
  QCoro::Task<QList<ProfileModel>> fetchReactors(ReactionKind kind, QString postId);
  // GET /api/posts/{id}: the post as the server has it once reactions settled.
  QCoro::Task<QJsonObject> fetchPost(QString postId);

  QCoro::Task<QJsonObject> addPraise(QString postId) { return add(ReactionKind::praise, std::move(postId)); }
  QCoro::Task<QJsonObject> removePraise(QString postId) { return remove(ReactionKind::praise, std::move(postId)); }
  QCoro::Task<QJsonObject> addPrayer(QString postId) { return add(ReactionKind::prayer, std::move(postId)); }
  QCoro::Task<QJsonObject> removePrayer(QString postId) { return remove(ReactionKind::prayer, std::move(postId)); }
  QCoro::Task<QJsonObject> addLike(QString postId) { return add(ReactionKind::like, std::move(postId)); }
  QCoro::Task<QJsonObject> removeLike(QString postId) { return remove(ReactionKind::like, std::move(postId)); }

  // "/api/posts/" + the post id as one path segment + "/praises", "/prayers" or "/likes".
  static QString path(ReactionKind kind, const QString& postId);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<PostReactionsRemoteRepository>> postReactionsRemoteRepositoryProvider;

}  // namespace quorvel
