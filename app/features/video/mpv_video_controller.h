#pragma once

#include "features/video/video_controller.h"

#include <QSize>

#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace quorvel {

// What an opening waits on; it outlives a player discarded while it opens, so
// that the waiting opening still ends.
class VideoOpening final : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void finished(bool ok, QString error);
};

// A player on the media engine, drawing in software into pictures (no GPU
// needed). Hardened: no configuration files, no scripts, no stream helpers,
// no input bindings, and only http(s) addresses are opened.
class MpvVideoController final : public VideoController {
  Q_OBJECT

 public:
  explicit MpvVideoController(QString address, QObject* parent = nullptr);
  ~MpvVideoController() override;

  QCoro::Task<void> initialise() override;
  void setLooping(bool looping) override;
  void play() override;
  void pause() override;
  void seekTo(std::chrono::microseconds position) override;
  void setVolume(double volume) override;
  VideoValue value() const override;
  QImage frame() const override { return frame_; }
  void setFrameSize(QSize size) override;

 Q_SIGNALS:
  void opened(bool ok, QString error);

 private:
  void drainEvents();
  void drawFrame();
  void setFlag(const char* name, bool value);

  mpv_handle* handle_ = nullptr;
  mpv_render_context* render_ = nullptr;
  QImage frame_;
  QSize frameSize_{640, 360};
  std::optional<QString> error_;
  // The engine's facts as it last reported them (never asked for
  // synchronously: that could wait on the pictures this thread draws).
  double duration_ = 0;
  double position_ = 0;
  bool paused_ = true;
  bool eof_ = false;
  double volume_ = 100;
  bool loaded_ = false;
  // The opening under way, if any.
  std::weak_ptr<VideoOpening> opening_;
};

}  // namespace quorvel
