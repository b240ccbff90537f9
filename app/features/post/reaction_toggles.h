#pragma once

#include "data/models/post_model.h"
#include "data/services/post_reactions_remote_repository.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace quorvel {

class PostReactionsService;

// The handlers behind one post's reaction bar: each button toggles its kind
// for the post the bar shows, and ignores taps while its toggle runs. The
// views follow the cached row, so the post a toggle returns is not kept.
class ReactionToggles {
 public:
  using ServiceReader = std::function<std::shared_ptr<PostReactionsService>()>;

  explicit ReactionToggles(ServiceReader service) : service_(std::move(service)) {}

  // The post the bar shows now.
  void setPost(PostModel post) { post_ = std::move(post); }
  const PostModel& post() const { return post_; }
  bool busy(ReactionKind kind) const { return busy_->contains(kind); }

  QCoro::Task<void> togglePraise() { return toggle(ReactionKind::praise); }
  QCoro::Task<void> togglePrayer() { return toggle(ReactionKind::prayer); }
  QCoro::Task<void> toggleLike() { return toggle(ReactionKind::like); }
  // Adds the kind when the post lacks the member's reaction, else takes it
  // back; nothing while that kind's toggle still runs. Only a failure to
  // restore the row after a failed toggle reaches the caller.
  QCoro::Task<void> toggle(ReactionKind kind);

 private:
  ServiceReader service_;
  PostModel post_;
  // Shared with the toggles under way, which may outlive the bar.
  std::shared_ptr<QList<ReactionKind>> busy_ = std::make_shared<QList<ReactionKind>>();
};

}  // namespace quorvel
