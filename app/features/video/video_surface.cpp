/*
 * Connects a QML item to the shared playback of one video and paints its frames. attach() runs
 * after each change of host or video id and when the host signals attached, and does nothing until
 * host, container and id are all there, so the properties can be set in any order. detach() undoes
 * it. A timer measures the visible share and passes it to the playback, unless the pager shows
 * another video.
 */
#include "features/video/video_surface.h"

#include "features/account/account_page_state.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

VideoSurface::VideoSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // Visibility is polled because scrolling or clipping in an ancestor does not change this item's
  // own geometry, so geometryChange would miss it.
  visibilityTimer_.setInterval(200);
  connect(&visibilityTimer_, &QTimer::timeout, this, &VideoSurface::checkVisibility);
  visibilityTimer_.start();
}

VideoSurface::~VideoSurface() { detach(); }

void VideoSurface::setHost(AccountPageState* host) {
  if (host_ == host) return;
  host_ = host;
  // The container may come later than the host, so attach() is tried again on the signal.
  // UniqueConnection keeps a host that is set a second time from being connected twice.
  if (host_) connect(host_, &AccountPageState::attached, this, &VideoSurface::attach, Qt::UniqueConnection);
  Q_EMIT hostChanged();
  attach();
}

void VideoSurface::setVideoId(const QString& id) {
  if (videoId_ == id) return;
  // Must come before the assignment: detach() unmounts under videoId_, which still has to be the
  // old id.
  detach();
  videoId_ = id;
  Q_EMIT videoIdChanged();
  attach();
}

void VideoSurface::setActiveId(const QString& id) {
  if (activeId_ == id) return;
  activeId_ = id;
  Q_EMIT activeIdChanged();
  // Only pauses. When this video becomes the active one, the next visibility check takes over.
  if (playback_ && activeId_ != videoId_) playback_->pause();
}

void VideoSurface::attach() {
  if (playback_ || videoId_.isEmpty() || !host_ || !host_->container()) return;
  std::shared_ptr<VideoPlaybacks> owner = host_->container()->read(videoPlaybacksProvider);
  owner_ = owner;
  playback_ = owner->acquire(videoId_);
  owner->mount(videoId_);
  connect(playback_.get(), &VideoPlayback::frameChanged, this, [this] { update(); });
  playback_->setFrameSize(int(width() * 1.0), int(height() * 1.0));
  // The polling starts after the frame in which the view appeared.
  QPointer<VideoSurface> self(this);
  // The view may have been detached before this runs, hence the second look at playback_.
  QTimer::singleShot(0, this, [self] {
    if (self && self->playback_) self->playback_->startTimer();
  });
  if (activeId_ != videoId_ && !activeId_.isEmpty()) playback_->pause();
  Q_EMIT playbackChanged();
}

void VideoSurface::detach() {
  if (!playback_) return;
  // Moving empties playback_ first, so code reached from the calls below already sees no playback,
  // while the local pointer keeps the object alive until the end.
  std::shared_ptr<VideoPlayback> playback = std::move(playback_);
  playback->disconnect(this);
  playback->pause();
  if (std::shared_ptr<VideoPlaybacks> owner = owner_.lock()) owner->unmount(videoId_);
  owner_.reset();
  Q_EMIT playbackChanged();
}

void VideoSurface::geometryChange(const QRectF& next, const QRectF& previous) {
  QQuickPaintedItem::geometryChange(next, previous);
  if (playback_) playback_->setFrameSize(int(next.width()), int(next.height()));
}

double VideoSurface::measureVisible() const {
  if (!window() || !isVisible() || width() <= 0 || height() <= 0) return 0;
  QRectF shown = mapRectToScene(QRectF(0, 0, width(), height()));
  // Taken before any clipping and in scene units, so a scaled view still gives a true share. A
  // 400x300 view with its lower 100 rows below the window gives 80000 / 120000, about 0.67.
  const double whole = shown.width() * shown.height();
  shown &= QRectF(QPointF(0, 0), window()->size());
  for (const QQuickItem* item = parentItem(); item; item = item->parentItem()) {
    if (!item->isVisible() || item->opacity() <= 0) return 0;
    if (item->clip()) shown &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  }
  if (shown.isEmpty() || whole <= 0) return 0;
  return std::clamp(shown.width() * shown.height() / whole, 0.0, 1.0);
}

void VideoSurface::checkVisibility() {
  const double fraction = measureVisible();
  // qFuzzyCompare compares relatively and is of no use near 0, so both sides are shifted by 1.
  if (!qFuzzyCompare(fraction + 1, visibleFraction_ + 1)) {
    visibleFraction_ = fraction;
    Q_EMIT visibleFractionChanged();
  }
  if (!playback_) return;
  // Only the pager's current video plays on its own.
  if (!activeId_.isEmpty() && activeId_ != videoId_) return;
  playback_->applyVisibility(fraction);
}

void VideoSurface::paint(QPainter* painter) {
  if (!playback_) return;
  const QImage frame = playback_->frame();
  if (frame.isNull()) return;
  QSizeF size = frame.size();
  // Fits the whole frame and centres it: 1920x1080 in a 400x400 view becomes 400x225, drawn 87.5
  // from the top.
  size.scale(width(), height(), Qt::KeepAspectRatio);
  const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, frame);
}

}  // namespace quorvel
