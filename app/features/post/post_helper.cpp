/*
 * Chooses the page for a post and pushes it on the router. openPostRoute turns a post, an
 * attachment index and the options into a route value without touching any state; openPost reads
 * the router from the container, pushes that value and hands back the push's result. The first
 * attachment decides on the video page before the others are looked at, so the order of the checks
 * matters.
 */
#include "features/post/post_helper.h"

#include <algorithm>

#include "env/navigation/args/post_detail_plain_route_args.h"
#include "env/navigation/args/post_detail_route_args.h"
#include "env/navigation/args/video_post_route_args.h"
#include "env/navigation/router_provider.h"

namespace quorvel {

// The helper keeps a reference to the container, so the container must outlive each helper made
// here.
const core::Provider<std::shared_ptr<PostHelper>> postHelperProvider(
    QStringLiteral("postHelperProvider"),
    [](const core::Ref& ref) { return std::make_shared<PostHelper>(ref.container()); });

core::RouteValue openPostRoute(const PostModel& post, int attachmentIndex, const OpenPostOptions& options) {
  const QList<AttachmentModel>& attachments = post.attachments();
  QString sourceType = QStringLiteral("home_feed");
  std::optional<QString> sourceId;
  // The channel wins when both ids are given. With neither, sourceId stays unset and the type
  // remains home_feed.
  if (options.channelId) {
    sourceType = QStringLiteral("channel_feed");
    sourceId = options.channelId;
  } else if (options.profileId) {
    sourceType = QStringLiteral("user_profile");
    sourceId = options.profileId;
  }
  std::optional<QString> initialAttachmentId;
  // An index outside the list is no error: with three attachments, 2 gives the third one's id,
  // while 3 or -1 leaves the id unset.
  if (attachmentIndex >= 0 && attachmentIndex < attachments.size()) {
    initialAttachmentId = attachments.at(attachmentIndex).id();
  }

  // The empty check must come first, since first() needs a non-empty list. A video followed by an
  // image goes this way; an image followed by a video falls through to the media page.
  if (!attachments.isEmpty() && attachments.first().attachmentType() == QLatin1String("video")) {
    std::optional<core::BoxedValue<PostType>> type;
    if (options.type) type = core::BoxedValue<PostType>(PostType(*options.type));
    return core::RouteValue{.name = QStringLiteral("VideoPostRoute"),
                            .args = VideoPostRouteArgs{.post = core::BoxedValue<PostModel>(PostModel(post)),
                                                       .commentIdToScroll = options.commentIdToScroll,
                                                       .initialAttachmentId = initialAttachmentId,
                                                       .heroTag = options.heroTag,
                                                       .openComments = options.openComments,
                                                       .isFromReels = false,
                                                       .type = type,
                                                       .channelId = options.channelId,
                                                       .profileId = options.profileId,
                                                       .sourceType = sourceType,
                                                       .sourceId = sourceId}};
  }
  // Only images and videos count, so a post with nothing but other attachments, such as files,
  // gets the plain page.
  const bool hasMedia = std::any_of(attachments.cbegin(), attachments.cend(), [](const AttachmentModel& a) {
    return a.attachmentType() == QLatin1String("image") || a.attachmentType() == QLatin1String("video");
  });
  if (hasMedia) {
    return core::RouteValue{.name = QStringLiteral("PostDetailRoute"),
                            .args = PostDetailRouteArgs{.post = core::BoxedValue<PostModel>(PostModel(post)),
                                                        .commentIdToScroll = options.commentIdToScroll,
                                                        .initialAttachmentId = initialAttachmentId,
                                                        .heroTag = options.heroTag,
                                                        .openComments = options.openComments,
                                                        .isFromReels = false,
                                                        .sourceType = sourceType,
                                                        .sourceId = sourceId}};
  }
  // The hero tag, the initial attachment and openComments are dropped here; only the comment to
  // scroll to and the source go along.
  return core::RouteValue{.name = QStringLiteral("PostDetailPlainRoute"),
                          .args = PostDetailPlainRouteArgs{.post = core::BoxedValue<PostModel>(PostModel(post)),
                                                           .commentIdToScroll = options.commentIdToScroll,
                                                           .sourceType = sourceType,
                                                           .sourceId = sourceId}};
}

// The post and options are taken by value, so they live in the coroutine while the push is
// awaited.
QCoro::Task<bool> PostHelper::openPost(PostModel post, int attachmentIndex, OpenPostOptions options) {
  std::shared_ptr<core::StackRouter> router = container_.read(routerProvider);
  auto push = router->push(openPostRoute(post, attachmentIndex, options));
  co_return co_await std::move(push);
}

}  // namespace quorvel
