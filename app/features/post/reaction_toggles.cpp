/*
 * Runs at most one toggle per reaction kind at a time, keeping the kind marked as busy during the
 * service call.
 */
#include "features/post/reaction_toggles.h"

#include "data/services/post_reactions_service.h"

#include <exception>

namespace quorvel {

QCoro::Task<void> ReactionToggles::toggle(ReactionKind kind) {
  std::shared_ptr<QList<ReactionKind>> busy = busy_;
  if (busy->contains(kind)) co_return;
  std::shared_ptr<PostReactionsService> service = service_();
  const PostModel post = post_;
  busy->append(kind);
  std::exception_ptr failure;
  try {
    auto task = service->toggle(kind, post);
    co_await std::move(task);
  } catch (...) {
    // Held until the kind is freed, so a failed toggle can be tapped again.
    failure = std::current_exception();
  }
  busy->removeOne(kind);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvel
