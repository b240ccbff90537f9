/*
 * Runs one shared player per video, from the address request to the watch events. Acquiring a
 * video starts it: a cached or freshly fetched address goes to the controller factory, the new
 * player opens, and the playback becomes ready once that succeeds. While its timer runs, a poll
 * copies the player's state into the playback, and changes found there drive the signals, the
 * start and stop times and the completed event. Requests and openings are detached coroutines that
 * report back through callbacks, guarded by a shared alive flag. The owner refers to playbacks
 * weakly, so their holders decide how long a player lives.
 */
#include "features/video/video_playback.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "core/util/errors.h"
#include "data/services/video_watch_event_service.h"
#include "features/video/mpv_video_controller.h"
#include "features/video/video_service.h"
#include "kit/media_playback.h"

#include <algorithm>

namespace quorvel {

using namespace std::chrono;

// Whole seconds, rounded down, with negative positions shown as 00:00. For example 75,999 ms gives
// 75 s and "01:15", while 3,725,000 ms gives 3725 s, split into 1 h, 2 min and 5 s: "01:02:05".
QString formatVideoPosition(milliseconds position) {
  const qint64 total = std::max<qint64>(0, position.count() / 1000);
  const auto two = [](qint64 n) { return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n); };
  const QString hours = two(total / 3600);
  const QString rest = two((total % 3600) / 60) + QLatin1Char(':') + two(total % 60);
  return hours == QLatin1String("00") ? rest : hours + QLatin1Char(':') + rest;
}

namespace {
const QString kLogPrefix = QStringLiteral("[Video] ");
const QString kNoEngine = QStringLiteral("Videos cannot be played on this device.");
}  // namespace

VideoPlayback::VideoPlayback(QString videoId, VideoPlaybacks& owner) : videoId_(std::move(videoId)), owner_(&owner) {}

// Coroutines still under way hold their own copy of the alive flag. Clearing it makes them skip
// their callbacks, which capture this object by plain pointer.
VideoPlayback::~VideoPlayback() {
  *alive_ = false;
  timer_.cancel();
  retry_.cancel();
}

// The start happens once per object: started_ is not reset, so later attempts come from the retry
// timer or from poll. A fresh cached address skips the request.
void VideoPlayback::ensureStarted() {
  if (started_ || !owner_) return;
  started_ = true;
  if (const std::optional<QString> address = owner_->cachedAddress(videoId_)) {
    buildController(*address);
  } else {
    fetchAddress();
  }
}

namespace {
// Takes everything by value, because the playback may be destroyed while the request is awaited. A
// thrown error becomes an empty address, so the callback has a single failure case to handle.
QCoro::Task<void> fetchAddressFor(VideoPlayback* self, std::shared_ptr<bool> alive, VideoPlaybacks::AddressFetch fetch,
                                  QString videoId, std::function<void(std::optional<QString>)> done) {
  std::optional<QString> address;
  try {
    auto request = fetch(videoId);
    address = co_await std::move(request);
  } catch (...) {
    address.reset();
  }
  if (*alive) done(address);
  (void)self;
}

// Opens the player and hands any exception to the callback instead of throwing it. The player can
// be deleted during the wait, so the guarded pointer is tested again before looping is set and
// before the callback runs.
QCoro::Task<void> initialiseController(std::shared_ptr<bool> alive, QPointer<VideoController> controller,
                                       std::function<void(std::exception_ptr)> done) {
  std::exception_ptr failure;
  try {
    auto opening = controller->initialise();
    co_await std::move(opening);
    if (controller) controller->setLooping(true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (*alive && controller) done(failure);
}
}  // namespace

void VideoPlayback::fetchAddress() {
  // One request at a time: the flag is cleared in the callback, before either the player is built
  // or the next try is scheduled.
  if (!owner_ || fetching_) return;
  fetching_ = true;
  core::unawaited(fetchAddressFor(this, alive_, owner_->fetch_, videoId_,
                                  [this](std::optional<QString> address) {
                                    fetching_ = false;
                                    // An empty address counts as a failure, just like an
                                    // exception, and leads to another try after kAddressRetry.
                                    if (address && !address->isEmpty()) {
                                      if (owner_) owner_->storeAddress(videoId_, *address);
                                      buildController(*address);
                                      return;
                                    }
                                    // Asked again after a pause; the failure itself is not shown.
                                    retry_ = core::clock().singleShot(VideoPlaybacks::kAddressRetry,
                                                                      [this] { fetchAddress(); });
                                    Q_EMIT addressRetryScheduled();
                                  }),
                  kLogPrefix);
}

// Replaces the current player, if there is one. The playback is not ready from here until the new
// player has opened.
void VideoPlayback::buildController(const QString& address) {
  if (!owner_) return;
  discardController();
  controller_ = owner_->factory_(address);
  if (!controller_) return;
  connect(controller_.get(), &VideoController::frameChanged, this, &VideoPlayback::frameChanged);
  QPointer<VideoController> controller(controller_.get());
  core::unawaited(initialiseController(alive_, controller,
                                       [this, controller](std::exception_ptr failure) {
                                         // A discarded player lives on until its deferred
                                         // deletion, so its opening can still end here after
                                         // another player took its place. Its result must not
                                         // touch the new one.
                                         if (controller != controller_.get()) return;
                                         if (!failure) {
                                           // A player built again keeps the member's mute.
                                           if (muted_) controller_->setVolume(0.0);
                                           setReady(true);
                                           return;
                                         }
                                         // Rethrowing is how the stored exception is sorted by
                                         // type. A MediaEngineError ends here with failure_ set
                                         // and no retry; anything else falls out of the empty
                                         // handler to the retry below.
                                         try {
                                           std::rethrow_exception(failure);
                                         } catch (const MediaEngineError& error) {
                                           // Nothing to retry: this device cannot play.
                                           failure_ = kNoEngine;
                                           Q_EMIT failureChanged();
                                           return;
                                         } catch (...) {
                                         }
                                         core::debugPrint(kLogPrefix + QStringLiteral("the player failed: ") +
                                                          core::errorText(failure));
                                         // A fresh address and a new player, after a pause.
                                         if (owner_) owner_->forgetAddress(videoId_);
                                         discardController();
                                         retry_ = core::clock().singleShot(VideoPlaybacks::kAddressRetry,
                                                                           [this] { fetchAddress(); });
                                         Q_EMIT addressRetryScheduled();
                                       }),
                  kLogPrefix);
}

// Ready goes false first, so that listeners hear of it while the player still exists.
// Disconnecting keeps late frames of the old player from reaching the views.
void VideoPlayback::discardController() {
  setReady(false);
  if (!controller_) return;
  controller_->disconnect(this);
  // Deleted later: its opening may still be on the stack.
  controller_.release()->deleteLater();
}

void VideoPlayback::setReady(bool value) {
  if (ready_ == value) return;
  ready_ = value;
  Q_EMIT readyChanged();
}

void VideoPlayback::startTimer() {
  timer_ = core::clock().periodic(VideoPlaybacks::kPollInterval, [this] { poll(); });
}

// Marks playback as stopped at once, since no further poll will report it. The player itself is
// not paused here.
void VideoPlayback::stopTimer() {
  setPlaying(false);
  timer_.cancel();
}

// The timer may go on ticking while there is no player, for instance between a failure and the
// next address; such ticks do nothing.
void VideoPlayback::poll() {
  if (!controller_) return;
  const VideoValue value = controller_->value();
  if (value.error) {
    core::debugPrint(kLogPrefix + *value.error);
    // After a playback error a still fresh address is used again straight away with a new player.
    // Only without one is a new address requested.
    const std::optional<QString> address = owner_ ? owner_->cachedAddress(videoId_) : std::nullopt;
    discardController();
    if (address) {
      buildController(*address);
    } else {
      fetchAddress();
    }
    return;
  }
  // A looping player goes on from the start by itself; only what the player
  // reports as its end counts as finished.
  if (duration_ != value.duration) duration_ = value.duration;
  setPlaying(value.playing);
  setPosition(value.position);
  setFinished(value.completed);
}

// Only a real change stamps a time, and the stamp comes before the signal so that listeners read
// the new one. Changes seen by the poll are stamped at the tick that notices them, not at the
// exact moment.
void VideoPlayback::setPlaying(bool value) {
  if (playing_ == value) return;
  playing_ = value;
  (value ? startedAt_ : stoppedAt_) = core::clock().now().toLocalTime();
  Q_EMIT playingChanged();
}

void VideoPlayback::setFinished(bool value) {
  if (finished_ == value) return;
  finished_ = value;
  Q_EMIT finishedChanged();
  // Reached only on a change, so a player that reports its end over many polls gives one completed
  // event. The flag has to fall back to false before another can be recorded.
  if (value && owner_ && owner_->recorder_) {
    const qint64 length = duration_cast<milliseconds>(current().duration).count();
    owner_->record(videoId_, length, length, VideoWatchStoppedReason::completed, startedAt_);
  }
}

void VideoPlayback::setUserPaused(bool value) {
  if (userPaused_ == value) return;
  userPaused_ = value;
  Q_EMIT userPausedChanged();
}

void VideoPlayback::setPosition(microseconds value) {
  if (position_ == value) return;
  position_ = value;
  Q_EMIT positionChanged();
}

void VideoPlayback::play() {
  if (!controller_) return;
  // The flag stays set here; the next poll clears it once the player no longer reports its end.
  if (finished_) controller_->seekTo(microseconds(0));
  controller_->play();
}

void VideoPlayback::pause() {
  if (controller_) controller_->pause();
}

void VideoPlayback::togglePlay() {
  if (!controller_) return;
  // Tested before playing_, because a finished video must be replayed even if the last poll still
  // saw it playing.
  if (finished_) {
    play();
    setUserPaused(false);
    startTimer();
  } else if (playing_) {
    pause();
    setUserPaused(true);
    stopTimer();
  } else {
    play();
    setUserPaused(false);
    startTimer();
  }
}

// Does nothing while the length is unknown. With a 60 s video, 0.25 gives 60,000,000 × 0.25 =
// 15,000,000 µs, that is 15 s; fractions outside 0 to 1 are clamped to the ends.
void VideoPlayback::seekToFraction(double fraction) {
  if (!controller_) return;
  const VideoValue value = controller_->value();
  if (value.duration.count() <= 0) return;
  const auto target = microseconds(qint64(double(value.duration.count()) * std::clamp(fraction, 0.0, 1.0)));
  controller_->seekTo(target);
  // Shown at once instead of at the next poll. The timer is started as well, since a pause by the
  // member stopped it.
  setPosition(target);
  startTimer();
}

void VideoPlayback::toggleMute() {
  if (!controller_) return;
  muted_ = !muted_;
  controller_->setVolume(muted_ ? 0.0 : 1.0);
  Q_EMIT mutedChanged();
}

// Reads the player's live state rather than the last polled one. A pause made here leaves
// userPaused_ alone, so the video plays again when it comes back into view. The gap between the
// limits keeps a video near half visible from flickering between the two.
void VideoPlayback::applyVisibility(double fraction) {
  if (!ready_ || !controller_) return;
  const VideoValue value = controller_->value();
  if (!userPaused_ && !value.playing && !finished_ && fraction >= 0.6) {
    controller_->play();
  } else if (fraction <= 0.4 && value.playing) {
    controller_->pause();
  }
}

void VideoPlayback::setFrameSize(int width, int height) {
  if (controller_) controller_->setFrameSize(QSize(width, height));
}

void VideoPlayback::recordSkipped() {
  if (!controller_ || !owner_ || !owner_->recorder_) return;
  const VideoValue value = controller_->value();
  const qint64 length = duration_cast<milliseconds>(value.duration).count();
  const qint64 at = duration_cast<milliseconds>(value.position).count();
  // With a length of 10,000 ms, a position of 9,499 is recorded and 9,500 is not. An unknown
  // length, reported as 0, records nothing.
  if (length <= 0 || at <= 0 || at >= length - 500) return;
  owner_->record(videoId_, at, length, VideoWatchStoppedReason::skipped, startedAt_);
}

void VideoPlayback::recordClosedPage() {
  if (!controller_) return;
  const VideoValue value = controller_->value();
  if (owner_ && owner_->recorder_) {
    owner_->record(videoId_, duration_cast<milliseconds>(value.position).count(),
                   duration_cast<milliseconds>(value.duration).count(), VideoWatchStoppedReason::closedPage,
                   startedAt_);
  }
  controller_->pause();
}

VideoPlaybacks::VideoPlaybacks(AddressFetch fetch, VideoControllerFactory factory, WatchRecorder recorder)
    : fetch_(std::move(fetch)), factory_(std::move(factory)), recorder_(std::move(recorder)) {}

VideoPlaybacks::~VideoPlaybacks() = default;

namespace {
// A failed write is logged and not tried again, and it still counts as settled. The callback
// captures the owner, so it is skipped when the owner is gone.
QCoro::Task<void> writeWatchEvent(QPointer<VideoPlaybacks> owner, QCoro::Task<void> write,
                                  std::function<void()> settled) {
  try {
    co_await std::move(write);
  } catch (...) {
    core::debugPrint(kLogPrefix + QStringLiteral("watch event: ") + core::errorText(std::current_exception()));
  }
  if (owner) settled();
}
}  // namespace

void VideoPlaybacks::record(const QString& videoId, qint64 watchedMs, qint64 lengthMs, VideoWatchStoppedReason reason,
                            QDateTime startedAt) {
  if (!recorder_) return;
  // Counted before the write starts, so recorded_ minus settled_ is the number of writes still
  // under way.
  ++recorded_;
  core::unawaited(writeWatchEvent(this, recorder_(videoId, watchedMs, lengthMs, reason, std::move(startedAt)),
                                  [this] {
                                    ++settled_;
                                    Q_EMIT watchEventSettled();
                                  }),
                  kLogPrefix);
}

std::shared_ptr<VideoPlayback> VideoPlaybacks::acquire(const QString& videoId) {
  // The map holds weak pointers: an entry whose playback has died yields null here and is
  // overwritten below.
  if (std::shared_ptr<VideoPlayback> existing = playbacks_.value(videoId).lock()) return existing;
  auto playback = std::make_shared<VideoPlayback>(videoId, *this);
  playbacks_.insert(videoId, playback);
  playback->ensureStarted();
  return playback;
}

std::shared_ptr<VideoPlayback> VideoPlaybacks::find(const QString& videoId) const {
  return playbacks_.value(videoId).lock();
}

void VideoPlaybacks::mount(const QString& videoId) { mounted_[videoId] += 1; }

// Counts that reach zero are removed, so the keys of mounted_ are just the videos on show. Going
// from 2 to 1 leaves the poll running; the last unmount stops it.
void VideoPlaybacks::unmount(const QString& videoId) {
  const int count = mounted_.value(videoId, 0);
  if (count <= 1) {
    mounted_.remove(videoId);
    if (std::shared_ptr<VideoPlayback> playback = find(videoId)) playback->stopTimer();
  } else {
    mounted_[videoId] = count - 1;
  }
}

void VideoPlaybacks::pauseActiveVideos() {
  for (auto it = mounted_.cbegin(); it != mounted_.cend(); ++it) {
    std::shared_ptr<VideoPlayback> playback = find(it.key());
    if (playback && playback->current().playing) playback->pause();
  }
}

std::optional<QString> VideoPlaybacks::cachedAddress(const QString& videoId) const {
  const auto it = addresses_.constFind(videoId);
  if (it == addresses_.cend()) return std::nullopt;
  // An address aged exactly 23 hours is already too old. The stale entry stays in the map until it
  // is overwritten or forgotten.
  if (it->fetchedAt.msecsTo(core::clock().now()) >= duration_cast<milliseconds>(kAddressLifetime).count()) {
    return std::nullopt;
  }
  return it->value;
}

void VideoPlaybacks::storeAddress(const QString& videoId, const QString& address) {
  addresses_.insert(videoId, Address{address, core::clock().now()});
}

const core::Provider<VideoControllerFactory> videoControllerFactoryProvider(
    QStringLiteral("videoControllerFactoryProvider"), [](const core::Ref&) -> VideoControllerFactory {
      return [](const QString& address) { return std::make_unique<MpvVideoController>(address); };
    });

const core::Provider<std::shared_ptr<VideoPlaybacks>> videoPlaybacksProvider(
    QStringLiteral("videoPlaybacksProvider"),
    [](const core::Ref& ref) {
      // Watched, so a new video service rebuilds this object. The event service below is read anew
      // for each write instead.
      std::shared_ptr<VideoService> service = ref.watch(videoServiceProvider);
      core::ProviderContainer* container = &ref.container();
      auto fetch = [service](QString videoId) { return service->getSignedVideoUrl(std::move(videoId)); };
      auto record = [container](QString videoId, qint64 watched, qint64 length, VideoWatchStoppedReason reason,
                                QDateTime startedAt) -> QCoro::Task<void> {
        // The local pointer keeps the service alive until the write ends. The captured container
        // is used only before the wait, so the coroutine does not need the closure afterwards.
        std::shared_ptr<VideoWatchEventService> events = container->read(videoWatchEventServiceProvider);
        auto write = events->recordVideoWatchEvent(std::move(videoId), watched, length, reason, std::move(startedAt),
                                                   core::clock().now());
        co_await std::move(write);
      };
      return std::make_shared<VideoPlaybacks>(std::move(fetch), ref.watch(videoControllerFactoryProvider),
                                              std::move(record));
    },
    {.keepAlive = true});

}  // namespace quorvel
