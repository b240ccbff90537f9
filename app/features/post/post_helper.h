#pragma once

#include "core/providers/providers.h"
#include "core/router/route_value.h"
#include "data/models/post_model.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

// Where and how a post is opened; every value but the flag is optional.
struct OpenPostOptions {
  std::optional<QString> channelId;
  std::optional<QString> profileId;
  std::optional<QString> commentIdToScroll;
  std::optional<QString> heroTag;
  bool openComments = false;
  std::optional<PostType> type;
};

// The page a post opens in: the video page when its first attachment is a
// video, the media page when any attachment is an image or a video, else the
// plain page. The view's source is the channel feed when a channel is given,
// else the profile when a profile is given, else the home feed. The
// attachment at `attachmentIndex` is the one shown first (none when the
// index is outside the list).
core::RouteValue openPostRoute(const PostModel& post, int attachmentIndex, const OpenPostOptions& options = {});

// Opens posts on the application's router.
class PostHelper {
 public:
  explicit PostHelper(core::ProviderContainer& container) : container_(container) {}

  // Pushes openPostRoute's page; completes when the push has been issued.
  QCoro::Task<bool> openPost(PostModel post, int attachmentIndex, OpenPostOptions options = {});

 private:
  core::ProviderContainer& container_;
};

extern const core::Provider<std::shared_ptr<PostHelper>> postHelperProvider;

}  // namespace quorvel
