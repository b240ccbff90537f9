#pragma once

#include "features/video/video_playback.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

class AccountPageState;

// One video of a post on screen: holds the video's shared playback while it
// is mounted (counting itself among the video's mounted views, its polling
// running), paints the player's pictures at the video's ratio, pauses when
// its pager shows another item, and plays or pauses by how much of it is
// visible. Placeholder, spinner and controls are drawn by VideoPlayerView.qml.
class VideoSurface : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The state of the page this view is on; its router's container holds the videos.
  Q_PROPERTY(quorvel::AccountPageState* host READ host WRITE setHost NOTIFY hostChanged)
  Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
  // The id of the video the hosting pager shows now; another id pauses this one.
  Q_PROPERTY(QString activeId READ activeId WRITE setActiveId NOTIFY activeIdChanged)
  Q_PROPERTY(quorvel::VideoPlayback* playback READ playback NOTIFY playbackChanged)
  // The share of the view on screen, 0 to 1, as last measured.
  Q_PROPERTY(double visibleFraction READ visibleFraction NOTIFY visibleFractionChanged)

 public:
  explicit VideoSurface(QQuickItem* parent = nullptr);
  ~VideoSurface() override;

  AccountPageState* host() const { return host_; }
  void setHost(AccountPageState* host);
  const QString& videoId() const { return videoId_; }
  void setVideoId(const QString& id);
  const QString& activeId() const { return activeId_; }
  void setActiveId(const QString& id);
  VideoPlayback* playback() const { return playback_.get(); }
  double visibleFraction() const { return visibleFraction_; }

  void paint(QPainter* painter) override;
  // Measures the visible share and applies the play/pause rule.
  Q_INVOKABLE void checkVisibility();

 Q_SIGNALS:
  void hostChanged();
  void videoIdChanged();
  void activeIdChanged();
  void playbackChanged();
  void visibleFractionChanged();

 protected:
  void geometryChange(const QRectF& next, const QRectF& previous) override;

 private:
  void attach();
  void detach();
  double measureVisible() const;

  QPointer<AccountPageState> host_;
  QString videoId_;
  QString activeId_;
  std::shared_ptr<VideoPlayback> playback_;
  std::weak_ptr<VideoPlaybacks> owner_;
  QTimer visibilityTimer_;
  double visibleFraction_ = 0;
};

}  // namespace quorvel
