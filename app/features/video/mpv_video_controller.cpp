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
  if (!handle_) return;
  const MediaEngineApi& api = mediaEngineApi();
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
                                    {"pause", "yes"},
                                    {"demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto]"}}) {
    api.setOptionString(handle_, name, value);
  }
  const int status = api.initialize(handle_);
  if (status < 0) throw MediaEngineError(std::string("Media engine could not start: ") + api.errorString(status));

  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (api.renderCreate(&render_, handle_, params) < 0) {
    render_ = nullptr;
    throw MediaEngineError("Media engine could not draw pictures");
  }
  // Both callbacks may come from the engine's threads: hand over to ours.
  QPointer<MpvVideoController> self(this);
  api.renderSetUpdateCallback(
      render_,
      [](void* context) {
        auto* target = static_cast<MpvVideoController*>(context);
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

  const QByteArray address = address_.toUtf8();
  const char* command[] = {"loadfile", address.constData(), nullptr};
  if (api.command(handle_, command) < 0) throw std::runtime_error("the video could not be opened");
  const auto [ok, error] = co_await qCoro(this, &MpvVideoController::opened);
  if (!self) co_return;
  if (!ok) throw std::runtime_error(error.toStdString());
}

void MpvVideoController::drainEvents() {
  if (!handle_) return;
  const MediaEngineApi& api = mediaEngineApi();
  for (;;) {
    mpv_event* event = api.waitEvent(handle_, 0);
    if (!event || event->event_id == MPV_EVENT_NONE) break;
    if (event->event_id == MPV_EVENT_FILE_LOADED) {
      loaded_ = true;
      Q_EMIT opened(true, QString());
    } else if (event->event_id == MPV_EVENT_END_FILE) {
      const auto* end = static_cast<mpv_event_end_file*>(event->data);
      if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
        error_ = QStringLiteral("The video could not be played: ") + QString::fromUtf8(api.errorString(end->error));
        if (!loaded_) Q_EMIT opened(false, *error_);
      }
    }
  }
}

void MpvVideoController::drawFrame() {
  if (!render_) return;
  const MediaEngineApi& api = mediaEngineApi();
  if (!(api.renderUpdate(render_) & MPV_RENDER_UPDATE_FRAME)) return;
  const QSize size = frameSize_.isValid() && !frameSize_.isEmpty() ? frameSize_ : QSize(640, 360);
  QImage image(size, QImage::Format_RGBX8888);
  int dims[2] = {size.width(), size.height()};
  size_t stride = size_t(image.bytesPerLine());
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dims},
                               {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (api.render(render_, params) < 0) return;
  frame_ = std::move(image);
  Q_EMIT frameChanged();
}

void MpvVideoController::setFrameSize(QSize size) {
  // Pictures are drawn no larger than 1280 wide; the views scale them.
  if (size.width() > 1280) size = QSize(1280, size.height() * 1280 / size.width());
  if (size.isEmpty() || size == frameSize_) return;
  frameSize_ = size;
}

double MpvVideoController::doubleProperty(const char* name, double fallback) const {
  double value = fallback;
  if (!handle_ || mediaEngineApi().getProperty(handle_, name, MPV_FORMAT_DOUBLE, &value) < 0) return fallback;
  return value;
}

bool MpvVideoController::flagProperty(const char* name) const {
  int flag = 0;
  if (!handle_ || mediaEngineApi().getProperty(handle_, name, MPV_FORMAT_FLAG, &flag) < 0) return false;
  return flag != 0;
}

void MpvVideoController::setLooping(bool looping) {
  if (handle_) mediaEngineApi().setPropertyString(handle_, "loop-file", looping ? "inf" : "no");
}

void MpvVideoController::play() {
  if (!handle_) return;
  int flag = 0;
  mediaEngineApi().setProperty(handle_, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvVideoController::pause() {
  if (!handle_) return;
  int flag = 1;
  mediaEngineApi().setProperty(handle_, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvVideoController::seekTo(std::chrono::microseconds position) {
  if (!handle_) return;
  const QByteArray seconds = QByteArray::number(double(position.count()) / 1e6, 'f', 3);
  const char* command[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
  mediaEngineApi().command(handle_, command);
}

void MpvVideoController::setVolume(double volume) {
  if (!handle_) return;
  double percent = std::clamp(volume, 0.0, 1.0) * 100.0;
  mediaEngineApi().setProperty(handle_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

VideoValue MpvVideoController::value() const {
  VideoValue value;
  value.error = error_;
  if (!handle_ || !loaded_) return value;
  value.duration = std::chrono::microseconds(qint64(doubleProperty("duration") * 1e6));
  value.position = std::chrono::microseconds(qint64(std::max(0.0, doubleProperty("time-pos")) * 1e6));
  const bool paused = flagProperty("pause");
  value.completed = flagProperty("eof-reached");
  value.playing = !paused && !value.completed;
  value.volume = doubleProperty("volume", 100.0) / 100.0;
  return value;
}

}  // namespace quorvel
