#pragma once

#include "core/providers/providers.h"
#include "data/models/post_model.h"
#include "data/services/analytics_service.h"
#include "data/services/post_reactions_local_repository.h"
#include "data/services/post_reactions_remote_repository.h"

#include <QCoroTask>
#include <QHash>

#include <memory>

namespace quorvel {

// The reactions under way, per post, for the whole run: a reaction's answer
// does not overwrite the columns of another kind still under way on the same
// post, and once reactions on a post have overlapped, the post is read again
// when the last one ends, so that every column holds what the server has.
class ReactionFlights {
 public:
  // Starts a reaction; true when another one on the post is already under way.
  void begin(const QString& postId, ReactionKind kind);
  // The other kinds under way on the post.
  QList<ReactionKind> othersUnderWay(const QString& postId, ReactionKind kind) const;
  // Ends a reaction; true when it was the last on the post and reactions on
  // it overlapped meanwhile.
  bool end(const QString& postId, ReactionKind kind);

 private:
  struct Post {
    QList<ReactionKind> underWay;
    bool overlapped = false;
  };
  QHash<QString, Post> posts_;
};

// Praise, prayer and like toggles: the cached row changes first, then the
// server is asked, and its post is stored; a failure before the server
// accepted writes the remembered count and flag back and is not shown.
class PostReactionsService {
 public:
  PostReactionsService(std::shared_ptr<PostReactionsRemoteRepository> remote,
                       std::shared_ptr<PostReactionsLocalRepository> local,
                       std::shared_ptr<AnalyticsService> analytics, std::shared_ptr<ReactionFlights> flights);

  // Each completes with the post that ends up current: the server's after
  // success, else the one given. Only a failure to write the old values back
  // reaches the caller.
  QCoro::Task<PostModel> praisePost(PostModel post) { return react(ReactionKind::praise, true, std::move(post)); }
  QCoro::Task<PostModel> unpraisePost(PostModel post) { return react(ReactionKind::praise, false, std::move(post)); }
  QCoro::Task<PostModel> prayForPost(PostModel post) { return react(ReactionKind::prayer, true, std::move(post)); }
  QCoro::Task<PostModel> unprayForPost(PostModel post) { return react(ReactionKind::prayer, false, std::move(post)); }
  QCoro::Task<PostModel> likePost(PostModel post) { return react(ReactionKind::like, true, std::move(post)); }
  QCoro::Task<PostModel> unlikePost(PostModel post) { return react(ReactionKind::like, false, std::move(post)); }
  // Adds the kind when the post does not carry the member's reaction, else takes it back.
  QCoro::Task<PostModel> toggle(ReactionKind kind, PostModel post);

  // Who reacted, in the server's order.
  QCoro::Task<QList<ProfileModel>> fetchLikes(PostModel post);
  QCoro::Task<QList<ProfileModel>> fetchPraises(PostModel post);
  QCoro::Task<QList<ProfileModel>> fetchPrayers(PostModel post);

  QCoro::Task<PostModel> react(ReactionKind kind, bool add, PostModel post);

 private:
  std::shared_ptr<PostReactionsRemoteRepository> remote_;
  std::shared_ptr<PostReactionsLocalRepository> local_;
  std::shared_ptr<AnalyticsService> analytics_;
  std::shared_ptr<ReactionFlights> flights_;
};

extern const core::Provider<std::shared_ptr<PostReactionsService>> postReactionsServiceProvider;

}  // namespace quorvel
