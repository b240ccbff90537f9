/*
 * Runs the page of one post: its media, the item on screen and the playback of its videos.
 * onAttached shows the post from the route at once and then follows the stored copy. Each copy
 * goes through show, which rebuilds the view data and the table of videos and restarts playback
 * only if the video on screen is another one. Player signals arrive in videoChanged and can lead
 * on to the next item. Starting and advancing are queued, and a run counter for each drops queued
 * calls that a later one has overtaken.
 */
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
#include <QPointer>

namespace quorvel {

void PostDetailState::onAttached() {
  PostViewsState::onAttached();
  std::optional<QString> sourceType;
  std::optional<QString> sourceId;
  std::optional<QString> initialAttachmentId;
  // The plain arguments carry no attachment, reels or comments setting, so those keep their
  // defaults. With neither kind of arguments the page stays without a post.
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
    // Files take no position: with a file, an image A and a video B, opening at B gives index 1.
    // An id that matches nothing leaves the initial index as it was.
    if (attachment.attachmentType() == QLatin1String("file")) continue;
    if (initialAttachmentId && attachment.id() == *initialAttachmentId) initialIndex_ = position;
    ++position;
  }
  // Has to come before show, which starts the video at this index.
  shownIndex_ = initialIndex_;
  show(routePost_);
  if (router()) {
    connect(router(), &core::StackRouter::changed, this, [this] {
      // The router can report several changes after the page is left; leftRecorded_ lets only the
      // first of them record it.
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
  // refreshPost shows nothing of what it fetches; newer copies reach the page through the watch
  // above.
  core::unawaited(refreshPost(self, service, routePost_.id()), QStringLiteral("Post refresh: "));
}

PostDetailState::~PostDetailState() {
  // Other views of these videos loop them, as players do by default.
  for (const std::shared_ptr<VideoPlayback>& playback : std::as_const(videos_)) {
    if (VideoController* controller = playback->controller()) controller->setLooping(true);
  }
}

void PostDetailState::show(PostModel post) {
  // The order matters: keepVideos reads the media from data_, and startShownVideo looks its player
  // up in the table that keepVideos leaves behind.
  remember(post);
  data_ = viewData(post);
  keepVideos();
  Q_EMIT postChanged();
  // A fresh copy of the post leaves the video on screen as it is.
  if (videoAt(shownIndex_) != startedVideoId_) startShownVideo();
}

// Gives an empty string for an index out of range and for an item that is no video; callers take
// that as "no video here".
QString PostDetailState::videoAt(int index) const {
  const QVariantList media = data_.value(QStringLiteral("media")).toList();
  if (index < 0 || index >= media.size()) return {};
  const QVariantMap item = media.at(index).toMap();
  if (item.value(QStringLiteral("type")).toString() != QLatin1String("video")) return {};
  return item.value(QStringLiteral("attachmentId")).toString();
}

// Builds the new table from the current media. A video already held keeps its playback, and only a
// new one is acquired and connected, so a fresh copy of the post neither interrupts a video nor
// connects it twice.
void PostDetailState::keepVideos() {
  core::ProviderContainer* c = container();
  if (!c) return;
  std::shared_ptr<VideoPlaybacks> owner = c->read(videoPlaybacksProvider);
  QHash<QString, std::shared_ptr<VideoPlayback>> kept;
  const int count = mediaCount();
  for (int i = 0; i < count; ++i) {
    const QString id = videoAt(i);
    if (id.isEmpty() || kept.contains(id)) continue;
    std::shared_ptr<VideoPlayback> playback = videos_.value(id);
    if (!playback) {
      playback = owner->acquire(id);
      VideoPlayback* raw = playback.get();
      connect(raw, &VideoPlayback::readyChanged, this, [this, id] {
        // A video may become ready only after it came on screen, when startShownVideo had to
        // return early; this starts it then.
        if (id == videoAt(shownIndex_)) startShownVideo();
        videoChanged(id);
      });
      connect(raw, &VideoPlayback::playingChanged, this, [this, id] { videoChanged(id); });
      connect(raw, &VideoPlayback::finishedChanged, this, [this, id] { videoChanged(id); });
    }
    kept.insert(id, std::move(playback));
  }
  for (auto it = videos_.cbegin(); it != videos_.cend(); ++it) {
    // A playback dropped from the table may still be held elsewhere, so its signals to this page
    // are cut here.
    if (!kept.contains(it.key())) it.value()->disconnect(this);
  }
  videos_ = std::move(kept);
}

// The next item may be an image, and the last one wraps to the first: with three items and index 2
// shown, (2 + 1) % 3 gives 0. With fewer than two videos there is no next item, so a lone video
// among images loops.
std::optional<int> PostDetailState::nextAfterVideo() const {
  const int count = mediaCount();
  if (videoAt(shownIndex_).isEmpty()) return std::nullopt;
  int videos = 0;
  for (int i = 0; i < count; ++i) videos += videoAt(i).isEmpty() ? 0 : 1;
  if (videos < 2) return std::nullopt;
  return (shownIndex_ + 1) % count;
}

void PostDetailState::startShownVideo() {
  // Counted even if this call then returns early, so moving on to an image or an unready video
  // still cancels a start queued for the video left behind.
  const int run = ++startRun_;
  const QString id = videoAt(shownIndex_);
  // Noted before the ready check, so a fresh copy of the post does not start the same video again
  // while it loads.
  startedVideoId_ = id;
  std::shared_ptr<VideoPlayback> shown = videos_.value(id);
  if (!shown || !shown->ready()) return;
  // A player that loops never reports its end, so only a video whose end
  // leads to another item plays once.
  const std::optional<int> next = nextAfterVideo();
  const bool loop = !next || *next == shownIndex_;
  if (VideoController* controller = shown->controller()) controller->setLooping(loop);
  QPointer<PostDetailState> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, run, id, loop] {
        if (!self || run != self->startRun_) return;
        // Looked up again by id, as a copy of the post that arrived since the call was queued may
        // have dropped the video.
        std::shared_ptr<VideoPlayback> playback = self->videos_.value(id);
        if (!playback || !playback->controller()) return;
        playback->controller()->setLooping(loop);
        // A video paused by the member stays paused, but the other videos of the post are paused
        // in either case.
        if (!playback->userPaused()) {
          playback->play();
          playback->setPlaying(true);
        }
        for (auto it = self->videos_.cbegin(); it != self->videos_.cend(); ++it) {
          if (it.key() != id) it.value()->pause();
        }
      },
      Qt::QueuedConnection);
}

void PostDetailState::videoChanged(const QString& videoId) {
  // Videos off screen send signals too; they must not move the page.
  if (videoId != videoAt(shownIndex_)) return;
  std::shared_ptr<VideoPlayback> shown = videos_.value(videoId);
  if (!shown) return;
  if (shown->playing() && !shown->finished()) lastPlayingVideoId_ = videoId;
  // Only a video seen playing here advances: one opened already at its end stays.
  if (shown->ready() && shown->finished() && lastPlayingVideoId_ == videoId) advanceAfter(videoId);
}

void PostDetailState::advanceAfter(const QString& videoId) {
  // One ending can send more than one signal and queue this more than once; only the latest call
  // passes the check, so the page moves a single step.
  const int run = ++advanceRun_;
  QPointer<PostDetailState> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, run, videoId] {
        if (!self || run != self->advanceRun_) return;
        // Forgotten here so that further signals of the same ending do not advance again until the
        // video has been seen playing once more.
        self->lastPlayingVideoId_.clear();
        const std::optional<int> next = self->nextAfterVideo();
        if (videoId != self->videoAt(self->shownIndex_)) return;  // the member moved on meanwhile
        if (!next || *next == self->shownIndex_) {
          Q_EMIT self->overlayWanted();
          return;
        }
        // The next video may have ended or been paused on an earlier pass, so it is reset and
        // rewound before the move. For an image the id is empty and nothing is found.
        if (std::shared_ptr<VideoPlayback> following = self->videos_.value(self->videoAt(*next))) {
          following->setFinished(false);
          following->setUserPaused(false);
          if (VideoController* controller = following->controller()) controller->seekTo(std::chrono::microseconds(0));
        }
        // The second argument tells a step to the neighbour from a jump: 1 to 2 gives true, the
        // wrap from 2 to 0 gives false. shownIndex_ changes only when showMedia is called.
        Q_EMIT self->moveToMedia(*next, *next == self->shownIndex_ + 1);
      },
      Qt::QueuedConnection);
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
  // Checked after the wait, because the page may have been destroyed or left meanwhile, and
  // replacing then would hit whatever page is on top.
  if (!missing || !self || !self->router() || !self->mounted()) co_return;
  auto replace = self->router()->replace(NotFoundRoute());
  co_await std::move(replace);
}

int PostDetailState::mediaCount() const { return int(data_.value(QStringLiteral("media")).toList().size()); }

QString PostDetailState::mediaId(int index) const {
  const QVariantList media = data_.value(QStringLiteral("media")).toList();
  if (index < 0 || index >= media.size()) return {};
  // This is the item's "id", which showMedia publishes, not the "attachmentId" by which the videos
  // are kept.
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
  // Reporting the index already shown does not restart its video, but its id is still published
  // below.
  if (index != shownIndex_) {
    shownIndex_ = index;
    startShownVideo();
  }
  const QString id = mediaId(index);
  core::ProviderContainer* c = container();
  if (id.isEmpty() || !c) return;
  // Keyed by the id of the post the route opened, so each post has its own shown item.
  c->notifier(postAttachmentIndexProvider(routePost_.id())).set(id);
}

OpenPostOptions PostDetailState::openOptions() const { return {}; }

}  // namespace quorvel
