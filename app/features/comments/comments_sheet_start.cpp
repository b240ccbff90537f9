#include "features/comments/comments_sheet_start.h"

#include "core/async/clock.h"
#include "env/navigation/route_args.h"

namespace quorvel {

void CommentsSheetStart::onAttached() {
  const auto* args = this->args<PostDetailRouteArgs>();
  if (!args) return;
  const QString commentId = args->commentIdToScroll().value_or(QString());
  if (!args->openComments() && commentId.isEmpty()) return;
  QPointer<CommentsSheetStart> self(this);
  timer_ = core::clock().singleShot(kDelay, [self, commentId] {
    if (self && self->mounted()) Q_EMIT self->openRequested(commentId);
  });
}

}  // namespace quorvel
