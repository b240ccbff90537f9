/*
 * Plays one http(s) video through the mpv engine and offers its state and its pictures to the
 * views. Starting creates the engine, sets its options, attaches a software renderer and waits
 * until the file has loaded or failed. After that the engine's callbacks only queue work onto this
 * object's thread, where events update the cached state and frames are drawn into images. Commands
 * go out asynchronously and value() answers from the cache, so neither waits for the engine. The
 * handle and the renderer belong to the controller and are released in its destructor.
 */
#include "features/video/mpv_video_controller.h"

#include "kit/media_engine_api.h"
#include "kit/media_playback.h"

#include <QCoroSignal>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace quorvel {

bool isPlayableAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
         !url.host().isEmpty();
}

MpvVideoController::MpvVideoController(QString address, QObject* parent) : VideoController(parent) {
  address_ = std::move(address);
}

MpvVideoController::~MpvVideoController() {
  // An opening still waiting ends (as a failure) once this player is gone.
  if (std::shared_ptr<VideoOpening> opening = opening_.lock()) {
    // The waiting coroutine owns the VideoOpening and opening_ only observes it, so the signal has
    // to be sent on that object for the coroutine to resume.
    Q_EMIT opening->finished(false, QStringLiteral("the player was discarded while it opened"));
  }
  if (!handle_) return;
  const MediaEngineApi& api = mediaEngineApi();
  // Teardown order matters: the callbacks are cleared first, as they carry this object as a raw
  // pointer, then the renderer is freed, and the engine it was created on goes last.
  api.setWakeupCallback(handle_, nullptr, nullptr);
  if (render_) {
    api.renderSetUpdateCallback(render_, nullptr, nullptr);
    api.renderFree(render_);
  }
  api.terminateDestroy(handle_);
}

QCoro::Task<void> MpvVideoController::initialise() {
  if (!isPlayableAddress(address_)) throw std::runtime_error("the video address is not an http(s) address");
  const MediaEngineApi& api = mediaEngineApi();
  handle_ = api.create();
  if (!handle_) throw MediaEngineError("Media engine could not be created");
  // These have to be set before initialize, as mpv reads some of them, such as config, only while
  // starting. "vo=libmpv" is what lets the render API supply the pictures, "keep-open" holds the
  // file at its end so that eof-reached can be observed, and "pause" keeps the video still until
  // play().
  for (const auto& [name, value] : {std::pair{"config", "no"},
                                    {"load-scripts", "no"},
                                    {"ytdl", "no"},
                                    {"osc", "no"},
                                    {"input-default-bindings", "no"},
                                    {"input-vo-keyboard", "no"},
                                    {"load-stats-overlay", "no"},
                                    {"load-osd-console", "no"},
                                    {"load-auto-profiles", "no"},
                                    {"terminal", "no"},
                                    {"msg-level", "all=no"},
                                    {"vo", "libmpv"},
                                    {"hwdec", "no"},
                                    {"keep-open", "yes"},
#if defined(Q_OS_LINUX)
                                    // The usual sound servers, then silence: the engine's last
                                    // resort (SDL) crashes on a machine without any sound device.
                                    {"ao", "pipewire,pulse,alsa,null"},
#endif
                                    {"pause", "yes"},
                                    {"demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto]"}}) {
    api.setOptionString(handle_, name, value);
  }
  const int status = api.initialize(handle_);
  // Throwing here leaves handle_ set on purpose of ownership: the destructor releases it.
  if (status < 0) throw MediaEngineError(std::string("Media engine could not start: ") + api.errorString(status));

  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (api.renderCreate(&render_, handle_, params) < 0) {
    // Kept null after a failure, so the destructor does not free a renderer that was never made.
    render_ = nullptr;
    throw MediaEngineError("Media engine could not draw pictures");
  }
  // Both callbacks may come from the engine's threads: hand over to ours.
  QPointer<MpvVideoController> self(this);
  api.renderSetUpdateCallback(
      render_,
      [](void* context) {
        auto* target = static_cast<MpvVideoController*>(context);
        // Queued because mpv must not be called from inside its own callback. Qt drops the queued
        // call if the controller is destroyed before it runs.
        QMetaObject::invokeMethod(target, &MpvVideoController::drawFrame, Qt::QueuedConnection);
      },
      this);
  api.setWakeupCallback(
      handle_,
      [](void* context) {
        auto* target = static_cast<MpvVideoController*>(context);
        QMetaObject::invokeMethod(target, &MpvVideoController::drainEvents, Qt::QueuedConnection);
      },
      this);

  // All observers share the id 0; drainEvents tells them apart by property name, so a name added
  // here needs a branch there with the same format.
  api.observeProperty(handle_, 0, "duration", MPV_FORMAT_DOUBLE);
  api.observeProperty(handle_, 0, "time-pos", MPV_FORMAT_DOUBLE);
  api.observeProperty(handle_, 0, "pause", MPV_FORMAT_FLAG);
  api.observeProperty(handle_, 0, "eof-reached", MPV_FORMAT_FLAG);
  api.observeProperty(handle_, 0, "volume", MPV_FORMAT_DOUBLE);
  const QByteArray address = address_.toUtf8();
  const char* command[] = {"loadfile", address.constData(), nullptr};
  // A result of zero or more only means the command was queued. Whether the file opens is learned
  // later, from the file-loaded or end-file event.
  if (api.commandAsync(handle_, 0, command) < 0) throw std::runtime_error("the video could not be opened");
  auto opening = std::make_shared<VideoOpening>();
  opening_ = opening;
  // Connected before the coroutine suspends: drainEvents runs from the event loop, so opened
  // cannot be emitted earlier and be missed.
  connect(this, &MpvVideoController::opened, opening.get(), &VideoOpening::finished);
  const auto [ok, error] = co_await qCoro(opening.get(), &VideoOpening::finished);
  // Tested before any member is touched, since the controller may have been destroyed during the
  // wait.
  if (!self) throw std::runtime_error("the player was discarded while it opened");
  opening_.reset();
  if (!ok) throw std::runtime_error(error.toStdString());
}

void MpvVideoController::drainEvents() {
  if (!handle_) return;
  const MediaEngineApi& api = mediaEngineApi();
  for (;;) {
    // A timeout of 0 returns at once. One wakeup can stand for several events, so the loop runs
    // until the queue is empty.
    mpv_event* event = api.waitEvent(handle_, 0);
    if (!event || event->event_id == MPV_EVENT_NONE) break;
    if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
      const auto* property = static_cast<mpv_event_property*>(event->data);
      const QByteArrayView name(property->name);
      // The format is checked before the data is read: a property without a value yet arrives with
      // another format and no data.
      if (property->format == MPV_FORMAT_DOUBLE) {
        const double value = *static_cast<double*>(property->data);
        if (name == "duration") duration_ = value;
        if (name == "time-pos") position_ = value;
        if (name == "volume") volume_ = value;
      } else if (property->format == MPV_FORMAT_FLAG) {
        const bool value = *static_cast<int*>(property->data) != 0;
        if (name == "pause") paused_ = value;
        if (name == "eof-reached") eof_ = value;
      }
    } else if (event->event_id == MPV_EVENT_FILE_LOADED) {
      loaded_ = true;
      Q_EMIT opened(true, QString());
    } else if (event->event_id == MPV_EVENT_END_FILE) {
      const auto* end = static_cast<mpv_event_end_file*>(event->data);
      if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
        error_ = QStringLiteral("The video could not be played: ") + QString::fromUtf8(api.errorString(end->error));
        // Before loading, the error also ends the wait in initialise; afterwards it is only stored
        // and shows up through value().
        if (!loaded_) Q_EMIT opened(false, *error_);
      }
    }
  }
}

void MpvVideoController::drawFrame() {
  if (!render_) return;
  const MediaEngineApi& api = mediaEngineApi();
  // An update can be signalled without a new picture being due, and then the current frame stays.
  if (!(api.renderUpdate(render_) & MPV_RENDER_UPDATE_FRAME)) return;
  const QSize size = frameSize_.isValid() && !frameSize_.isEmpty() ? frameSize_ : QSize(640, 360);
  QImage image(size, QImage::Format_RGB32);
  int dims[2] = {size.width(), size.height()};
  // The engine needs the real bytes per line of the image: 640 pixels of 4 bytes make 2560.
  size_t stride = size_t(image.bytesPerLine());
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dims},
                               {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  // Drawing goes into a fresh image, so on failure the previous frame_ stays whole and visible.
  if (api.render(render_, params) < 0) return;
  // The engine leaves the fourth byte undefined; pictures are opaque.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] |= 0xff000000u;
  }
  frame_ = std::move(image);
  Q_EMIT frameChanged();
}

void MpvVideoController::setFrameSize(QSize size) {
  // Pictures are drawn no larger than 1280 wide; the views scale them.
  if (size.width() > 1280) size = QSize(1280, size.height() * 1280 / size.width());
  // Keeps the proportions above: 1920 x 1080 becomes 1280 x 720. A size that is empty, or whose
  // height rounds down to 0, is ignored and the earlier one stays.
  if (size.isEmpty() || size == frameSize_) return;
  frameSize_ = size;
}

void MpvVideoController::setFlag(const char* name, bool value) {
  if (!handle_) return;
  int flag = value ? 1 : 0;
  // mpv copies the value during the call, so passing the address of a local is enough even though
  // the change happens later.
  mediaEngineApi().setPropertyAsync(handle_, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvVideoController::setLooping(bool looping) {
  if (!handle_) return;
  const char* value = looping ? "inf" : "no";
  // For the string format mpv expects a pointer to the char pointer, hence the address of value.
  mediaEngineApi().setPropertyAsync(handle_, 0, "loop-file", MPV_FORMAT_STRING, &value);
}

void MpvVideoController::play() {
  // Set at once so that value() answers correctly before the engine confirms; the observed "pause"
  // property later overwrites it.
  paused_ = false;
  setFlag("pause", false);
}

void MpvVideoController::pause() {
  paused_ = true;
  setFlag("pause", true);
}

void MpvVideoController::seekTo(std::chrono::microseconds position) {
  if (!handle_) return;
  // mpv takes seconds as text: 1500000 microseconds become "1.500". "exact" seeks to that time
  // instead of a nearby keyframe.
  const QByteArray seconds = QByteArray::number(double(position.count()) / 1e6, 'f', 3);
  const char* command[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
  mediaEngineApi().commandAsync(handle_, 0, command);
}

void MpvVideoController::setVolume(double volume) {
  if (!handle_) return;
  // Callers use 0 to 1 and the engine percent: 0.35 becomes 35 and 1.4 is held at 100. volume_
  // stores percent, which value() divides back.
  double percent = std::clamp(volume, 0.0, 1.0) * 100.0;
  volume_ = percent;
  mediaEngineApi().setPropertyAsync(handle_, 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

VideoValue MpvVideoController::value() const {
  VideoValue value;
  // Filled in before the early return, so a video that never loaded still reports why.
  value.error = error_;
  if (!handle_ || !loaded_) return value;
  value.duration = std::chrono::microseconds(qint64(duration_ * 1e6));
  // The time position can be slightly negative at the start, so it is held at 0; 12.5 seconds
  // become 12500000 microseconds.
  value.position = std::chrono::microseconds(qint64(std::max(0.0, position_) * 1e6));
  value.completed = eof_;
  value.playing = !paused_ && !eof_;
  value.volume = volume_ / 100.0;
  return value;
}

}  // namespace quorvel
