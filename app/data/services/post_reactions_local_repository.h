#pragma once

#include "core/providers/providers.h"
#include "data/models/post_model.h"
#include "data/services/post_reactions_remote_repository.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

class PostDao;

// The reaction columns of a cached post: each kind's count and flag.
class PostReactionsLocalRepository {
 public:
  explicit PostReactionsLocalRepository(std::shared_ptr<PostDao> dao) : dao_(std::move(dao)) {}

  // Writes exactly the kind's two columns of the post's row.
  QCoro::Task<void> setReaction(ReactionKind kind, QString postId, int count, bool given);
  // The post as the server returned it written over its row (owner, channel
  // and media untouched), except the columns of the kinds left out, which
  // another reaction still under way will write.
  QCoro::Task<void> storeReactedPost(PostModel post, QList<ReactionKind> leaveOut = {});

  static int countOf(const PostModel& post, ReactionKind kind);
  static bool givenOf(const PostModel& post, ReactionKind kind);

 private:
  std::shared_ptr<PostDao> dao_;
};

extern const core::Provider<std::shared_ptr<PostReactionsLocalRepository>> postReactionsLocalRepositoryProvider;

}  // namespace quorvel
