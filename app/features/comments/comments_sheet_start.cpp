#include "features/comments/comments_sheet_start.h"

#include "core/async/clock.h"
#include "data/models/post_model.h"
#include "env/navigation/route_args.h"

namespace quorvel {

void CommentsSheetStart::onAttached() {
  // A post's media page, or the video posts opened at a post: both may be
  // asked to show the post's comments at once.
  QString postId;
  QString commentId;
  bool open = false;
  if (const auto* args = this->args<PostDetailRouteArgs>()) {
    postId = args->post()->id();
    commentId = args->commentIdToScroll().value_or(QString());
    open = args->openComments();
  } else if (const auto* video = this->args<VideoPostRouteArgs>()) {
    postId = video->post()->id();
    commentId = video->commentIdToScroll().value_or(QString());
    open = video->openComments();
  } else {
    return;
  }
  if (!open && commentId.isEmpty()) return;
  QPointer<CommentsSheetStart> self(this);
  timer_ = core::clock().singleShot(kDelay, [self, commentId, postId] {
    if (self && self->mounted()) Q_EMIT self->openRequested(commentId, postId);
  });
}

}  // namespace quorvel
