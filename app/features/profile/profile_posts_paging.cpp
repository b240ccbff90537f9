#include "features/profile/profile_posts_paging.h"

#include "core/async/clock.h"
#include "data/services/profile_service.h"

namespace quorvel {

QCoro::Task<void> profilePostsRetryLoop(std::shared_ptr<ProfilePostsPaging> paging,
                                        std::shared_ptr<ProfileService> service, QString pageKey, QString profileId) {
  auto first = service->fetchProfilePosts(pageKey, profileId);
  ProfilePostsPage page = co_await std::move(first);
  while (page.offline) {
    if (paging->closed) co_return;
    co_await core::sleep(kProfilePostsRetryDelay);
    if (paging->closed) co_return;
    auto again = service->fetchProfilePosts(pageKey, profileId);
    page = co_await std::move(again);
  }
  if (paging->closed) co_return;
  paging->cursor = page.meta.nextCursor();
  if (paging->onChanged) paging->onChanged();
}

}  // namespace quorvel
