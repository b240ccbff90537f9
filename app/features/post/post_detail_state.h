#pragma once

#include "core/reactive/stream.h"
#include "features/post/post_views_state.h"

#include <QHash>

#include <memory>
#include <optional>

namespace quorvel {

class PostService;
class VideoPlayback;

// The page of one post (the media page, or the plain page of a post without
// images and videos): the post as the cache last had it (a stored row
// without its media keeps the media it was opened with), one refresh from
// the server (a 404 shows the not-found page instead), the view event, and
// the media item on screen. Its videos play in turn: the one shown plays
// when ready, and when it ends after playing here the page moves to the next
// item (wrapping to the first); a lone video loops instead.
class PostDetailState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap post READ postData NOTIFY postChanged)
  Q_PROPERTY(int mediaCount READ mediaCount NOTIFY postChanged)
  Q_PROPERTY(int initialIndex READ initialIndex NOTIFY postChanged)
  Q_PROPERTY(bool isFromReels READ isFromReels NOTIFY postChanged)
  Q_PROPERTY(bool openComments READ openCommentsAtStart NOTIFY postChanged)

 public:
  explicit PostDetailState(QObject* parent = nullptr) : PostViewsState(parent) {}
  ~PostDetailState() override;

  QVariantMap postData() const { return data_; }
  int mediaCount() const;
  int initialIndex() const { return initialIndex_; }
  bool isFromReels() const { return isFromReels_; }
  bool openCommentsAtStart() const { return openComments_; }

  // The media item on screen changed: the cards showing the post follow it.
  Q_INVOKABLE void showMedia(int index);
  // The attachment id of the media item at index, or "" outside the list.
  Q_INVOKABLE QString mediaId(int index) const;

  // The media item the end of the video on screen leads to: none when the
  // item is no video or the post has fewer than two; else the next item,
  // the first after the last.
  std::optional<int> nextAfterVideo() const;
  int shownIndex() const { return shownIndex_; }
  // The playback of a video of the post, held while the page is open.
  std::shared_ptr<VideoPlayback> videoPlayback(const QString& videoId) const { return videos_.value(videoId); }

 Q_SIGNALS:
  void postChanged();
  // The carousel should move to a media item (animated when it is the next one).
  void moveToMedia(int index, bool animated);
  // A video ended with nothing to move on to: the overlay comes back.
  void overlayWanted();

 protected:
  void onAttached() override;
  OpenPostOptions openOptions() const override;

 private:
  static QCoro::Task<void> refreshPost(QPointer<PostDetailState> self, std::shared_ptr<PostService> service,
                                       QString postId);
  void show(PostModel post);
  // The page was left: a video on screen records its watch, once.
  void recordLeaving();
  // The videos of the post, kept while the page lives.
  void keepVideos();
  // The attachment id of the video at media index, or "" when it is no video.
  QString videoAt(int index) const;
  // Plays the video shown once it is ready, looping it only when its end
  // leads nowhere; pauses the post's other videos.
  void startShownVideo();
  void videoChanged(const QString& videoId);
  void advanceAfter(const QString& videoId);

  PostModel routePost_;
  QVariantMap data_;
  int initialIndex_ = 0;
  bool isFromReels_ = false;
  bool openComments_ = false;
  int shownIndex_ = 0;
  bool leftRecorded_ = false;
  QHash<QString, std::shared_ptr<VideoPlayback>> videos_;
  // The video last seen playing and not finished here: only its end advances.
  QString lastPlayingVideoId_;
  // The video the start last ran for.
  QString startedVideoId_;
  // Bumped on every run of the start and the advance, so that a deferred
  // step of an earlier run does nothing.
  int startRun_ = 0;
  int advanceRun_ = 0;
  core::Subscription watch_;
};

}  // namespace quorvel
