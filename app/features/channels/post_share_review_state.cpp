/*
 * Closing replaces all routes with the dashboard, without waiting for it; with no router, nothing
 * happens.
 */
#include "features/channels/post_share_review_state.h"

#include "core/async/unawaited.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

void PostShareReviewState::close() {
  core::StackRouter* stack = router();
  if (!stack) return;
  core::unawaited(stack->replaceAll({DashboardRoute()}), QStringLiteral("Share review: "));
}

}  // namespace quorvel
