#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/providers.h"
#include "data/models/video_watch_event_model.h"
#include "features/video/video_controller.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvel {

class VideoPlaybacks;

// "01:15", "01:02:05": hours only when there are any.
QString formatVideoPosition(std::chrono::milliseconds position);

// Everything one video's views share: its signed address, its one player,
// and the facts a 100 ms poll copies out of the player (playing, position,
// finished), with the member's own pause and when playback last started and
// stopped. Views of the same video id hold the same object.
class VideoPlayback : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("shared per video by VideoView")
  Q_PROPERTY(QString videoId READ videoId CONSTANT)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
  Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
  Q_PROPERTY(bool userPaused READ userPaused NOTIFY userPausedChanged)
  Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionChanged)
  Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY positionChanged)
  Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
  Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
  // Set when this device cannot play videos at all (no media engine).
  Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

 public:
  VideoPlayback(QString videoId, VideoPlaybacks& owner);
  ~VideoPlayback() override;

  const QString& videoId() const { return videoId_; }
  bool ready() const { return ready_; }
  bool playing() const { return playing_; }
  bool finished() const { return finished_; }
  bool userPaused() const { return userPaused_; }
  qint64 positionMs() const { return qint64(position_.count() / 1000); }
  qint64 durationMs() const { return duration_.count() / 1000; }
  QString positionText() const { return formatVideoPosition(std::chrono::milliseconds(positionMs())); }
  bool muted() const { return muted_; }
  const QString& failure() const { return failure_; }
  QDateTime startedAt() const { return startedAt_; }
  QDateTime stoppedAt() const { return stoppedAt_; }
  bool timerRunning() const { return timer_.isActive(); }
  // A failed address waits for its next request (kAddressRetry).
  bool addressRetryPending() const { return retry_.isActive(); }
  // An address request is on its way.
  bool addressRequested() const { return fetching_; }
  // The player, or none while the address loads (or failed).
  VideoController* controller() const { return controller_.get(); }
  // The player's current value (empty without a player).
  VideoValue current() const { return controller_ ? controller_->value() : VideoValue{}; }

  // Starts the address request and the player when not yet done.
  void ensureStarted();
  void startTimer();
  void stopTimer();
  void setPlaying(bool value);
  void setFinished(bool value);
  void setUserPaused(bool value);
  void setPosition(std::chrono::microseconds value);

  Q_INVOKABLE void play();
  Q_INVOKABLE void pause();
  // The play/pause/replay control.
  Q_INVOKABLE void togglePlay();
  // Seeks to a fraction of the length (the progress bar), then polls again.
  Q_INVOKABLE void seekToFraction(double fraction);
  Q_INVOKABLE void toggleMute();
  // A view's visible fraction: plays at 0.6 and more unless paused by the
  // member; pauses at 0.4 and less; nothing in between.
  Q_INVOKABLE void applyVisibility(double fraction);
  // The player's current picture for views.
  QImage frame() const { return controller_ ? controller_->frame() : QImage(); }
  Q_INVOKABLE void setFrameSize(int width, int height);

  // Records `skipped` when the video was left part-way: position above 0 and
  // more than 500 ms before its end; nothing otherwise.
  void recordSkipped();
  // Records `closedPage`: the page that showed the video was left while it
  // was the medium shown, at whatever position (0 included); then pauses it.
  void recordClosedPage();

 Q_SIGNALS:
  void readyChanged();
  void playingChanged();
  void finishedChanged();
  void userPausedChanged();
  void positionChanged();
  void mutedChanged();
  void failureChanged();
  void frameChanged();
  // An address request or a player failed; the next try is scheduled.
  void addressRetryScheduled();

 private:
  friend class VideoPlaybacks;
  void poll();
  void fetchAddress();
  void buildController(const QString& address);
  void discardController();
  void setReady(bool value);

  QString videoId_;
  QPointer<VideoPlaybacks> owner_;
  std::unique_ptr<VideoController> controller_;
  bool started_ = false;
  bool fetching_ = false;
  bool ready_ = false;
  bool playing_ = false;
  bool finished_ = false;
  bool userPaused_ = false;
  bool muted_ = false;
  std::chrono::microseconds position_{0};
  std::chrono::microseconds duration_{0};
  QDateTime startedAt_ = QDateTime::fromMSecsSinceEpoch(0);
  QDateTime stoppedAt_ = QDateTime::fromMSecsSinceEpoch(0);
  QString failure_;
  core::TimerHandle timer_;
  core::TimerHandle retry_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The per-video state of the application: one VideoPlayback per video id
// while any view holds it, the signed addresses (kept 23 hours), and how many
// player views of each video are mounted.
class VideoPlaybacks : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // A watch event's write ended (stored or failed).
  void watchEventSettled();

 public:
  using AddressFetch = std::function<QCoro::Task<QString>(QString videoId)>;
  // Writes one watch event; the task ends when the row is stored (or failed).
  using WatchRecorder = std::function<QCoro::Task<void>(QString videoId, qint64 watchedMs, qint64 lengthMs,
                                                        VideoWatchStoppedReason reason, QDateTime startedAt)>;

  VideoPlaybacks(AddressFetch fetch, VideoControllerFactory factory, WatchRecorder recorder);
  ~VideoPlaybacks() override;

  std::shared_ptr<VideoPlayback> acquire(const QString& videoId);
  // The playback of a video when some view holds it.
  std::shared_ptr<VideoPlayback> find(const QString& videoId) const;

  // Player views mounted per video (`activeVideoControllerIds`).
  void mount(const QString& videoId);
  void unmount(const QString& videoId);
  QHash<QString, int> mountedCounts() const { return mounted_; }
  // Pauses every playing video that a view shows.
  void pauseActiveVideos();

  // Hands a watch event to the writer.
  void record(const QString& videoId, qint64 watchedMs, qint64 lengthMs, VideoWatchStoppedReason reason,
              QDateTime startedAt);

  // The cached signed address of a video, when fresh.
  std::optional<QString> cachedAddress(const QString& videoId) const;
  void storeAddress(const QString& videoId, const QString& address);
  void forgetAddress(const QString& videoId) { addresses_.remove(videoId); }

  // Watch events handed to the writer, and those whose write has ended.
  qsizetype watchEventsRecorded() const { return recorded_; }
  qsizetype watchEventsSettled() const { return settled_; }

  static constexpr auto kAddressLifetime = std::chrono::hours(23);
  static constexpr auto kAddressRetry = std::chrono::seconds(5);
  static constexpr auto kPollInterval = std::chrono::milliseconds(100);

 private:
  friend class VideoPlayback;
  AddressFetch fetch_;
  VideoControllerFactory factory_;
  WatchRecorder recorder_;
  qsizetype recorded_ = 0;
  qsizetype settled_ = 0;
  QHash<QString, std::weak_ptr<VideoPlayback>> playbacks_;
  QHash<QString, int> mounted_;
  struct Address {
    QString value;
    QDateTime fetchedAt;
  };
  QHash<QString, Address> addresses_;
};

// The application's players (media-engine players) unless a test overrides it.
extern const core::Provider<VideoControllerFactory> videoControllerFactoryProvider;
// Kept for the run, rebuilt (dropping every address) when the member's API
// client changes, which a sign-out does.
extern const core::Provider<std::shared_ptr<VideoPlaybacks>> videoPlaybacksProvider;

}  // namespace quorvel
