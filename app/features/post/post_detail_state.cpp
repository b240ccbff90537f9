#include "features/post/post_detail_state.h"

#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/services/post_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/post_detail_plain_route_args.h"
#include "env/navigation/args/post_detail_route_args.h"
#include "features/video/video_playback.h"

#include <QJsonObject>

namespace quorvel {

void PostDetailState::onAttached() {
  PostViewsState::onAttached();
  std::optional<QString> sourceType;
  std::optional<QString> sourceId;
  std::optional<QString> initialAttachmentId;
  if (const auto* args = this->args<PostDetailRouteArgs>()) {
    routePost_ = args->post().get();
    sourceType = args->sourceType();
    sourceId = args->sourceId();
    initialAttachmentId = args->initialAttachmentId();
    isFromReels_ = args->isFromReels();
    openComments_ = args->openComments();
  } else if (const auto* plain = this->args<PostDetailPlainRouteArgs>()) {
    routePost_ = plain->post().get();
    sourceType = plain->sourceType();
    sourceId = plain->sourceId();
  } else {
    return;
  }
  // The media item first shown: the attachment named, else the first.
  int position = 0;
  for (const AttachmentModel& attachment : routePost_.attachments()) {
    if (attachment.attachmentType() == QLatin1String("file")) continue;
    if (initialAttachmentId && attachment.id() == *initialAttachmentId) initialIndex_ = position;
    ++position;
  }
  shownIndex_ = initialIndex_;
  show(routePost_);
  if (router()) {
    connect(router(), &core::StackRouter::changed, this, [this] {
      if (!leftRecorded_ && !mounted()) recordLeaving();
    });
  }

  QJsonObject parameters{{QStringLiteral("post_id"), routePost_.id()}};
  if (sourceType && !sourceType->isEmpty()) parameters.insert(QStringLiteral("source_type"), *sourceType);
  if (sourceId) parameters.insert(QStringLiteral("source_id"), *sourceId);
  logEvent(QStringLiteral("POST_VIEW"), QStringLiteral("viewed a post"), parameters);

  core::ProviderContainer* c = container();
  std::shared_ptr<PostService> service = c->read(postServiceProvider);
  QPointer<PostDetailState> self(this);
  watch_ = service->watchPost(routePost_.id()).listen([self](const std::optional<PostModel>& stored) {
    if (!self || !stored) return;
    PostModel post = *stored;
    // A stored row that lacks its media rows does not empty the page.
    if (post.attachments().isEmpty() && !self->routePost_.attachments().isEmpty()) {
      const PostModel& opened = self->routePost_;
      post = post.with(&PostModel::images, opened.images())
                 .with(&PostModel::videos, opened.videos())
                 .with(&PostModel::files, opened.files())
                 .with(&PostModel::attachments, opened.attachments());
    }
    self->show(std::move(post));
  });
  core::unawaited(refreshPost(self, service, routePost_.id()), QStringLiteral("Post refresh: "));
}

void PostDetailState::show(PostModel post) {
  remember(post);
  data_ = viewData(post);
  Q_EMIT postChanged();
}

QCoro::Task<void> PostDetailState::refreshPost(QPointer<PostDetailState> self, std::shared_ptr<PostService> service,
                                               QString postId) {
  bool missing = false;
  try {
    auto fetch = service->fetchPostById(postId);
    co_await std::move(fetch);
  } catch (const core::RequestError& error) {
    // Other request failures keep the stored post on screen.
    missing = error.response() && error.response()->status == 404;
  }
  if (!missing || !self || !self->router() || !self->mounted()) co_return;
  auto replace = self->router()->replace(NotFoundRoute());
  co_await std::move(replace);
}

int PostDetailState::mediaCount() const { return int(data_.value(QStringLiteral("media")).toList().size()); }

QString PostDetailState::mediaId(int index) const {
  const QVariantList media = data_.value(QStringLiteral("media")).toList();
  if (index < 0 || index >= media.size()) return {};
  return media.at(index).toMap().value(QStringLiteral("id")).toString();
}

void PostDetailState::recordLeaving() {
  leftRecorded_ = true;
  const QVariantList media = data_.value(QStringLiteral("media")).toList();
  if (shownIndex_ < 0 || shownIndex_ >= media.size()) return;
  const QVariantMap shown = media.at(shownIndex_).toMap();
  core::ProviderContainer* c = container();
  if (shown.value(QStringLiteral("type")).toString() != QLatin1String("video") || !c) return;
  if (std::shared_ptr<VideoPlayback> playback =
          c->read(videoPlaybacksProvider)->find(shown.value(QStringLiteral("attachmentId")).toString())) {
    playback->recordClosedPage();
  }
}

void PostDetailState::showMedia(int index) {
  shownIndex_ = index;
  const QString id = mediaId(index);
  core::ProviderContainer* c = container();
  if (id.isEmpty() || !c) return;
  c->notifier(postAttachmentIndexProvider(routePost_.id())).set(id);
}

OpenPostOptions PostDetailState::openOptions() const { return {}; }

}  // namespace quorvel
