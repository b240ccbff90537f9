#pragma once

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// What a player reports at one moment.
struct VideoValue {
  std::chrono::microseconds duration{0};
  std::chrono::microseconds position{0};
  bool playing = false;
  bool completed = false;
  double volume = 1.0;
  // Set when the player failed (a broken stream, a decoder error).
  std::optional<QString> error;
};

// One video player for one network address, drawn into pictures that views
// paint. Created uninitialised; initialise() opens the address.
class VideoController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~VideoController() override = default;

  const QString& address() const { return address_; }
  // Opens the address; fails when it cannot be opened.
  virtual QCoro::Task<void> initialise() = 0;
  virtual void setLooping(bool looping) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seekTo(std::chrono::microseconds position) = 0;
  // Clamped to 0..1.
  virtual void setVolume(double volume) = 0;
  virtual VideoValue value() const = 0;
  // The last picture drawn, empty before the first.
  virtual QImage frame() const { return {}; }
  // The size views would like pictures drawn at.
  virtual void setFrameSize(QSize) {}

 Q_SIGNALS:
  void frameChanged();

 protected:
  QString address_;
};

// Makes the player of an address; the application's makes media-engine
// players, tests install their own.
using VideoControllerFactory = std::function<std::unique_ptr<VideoController>(const QString& address)>;

// Whether an address may be given to the media engine: http or https only,
// with a host (addresses come from the API's signed URLs).
bool isPlayableAddress(const QString& address);

}  // namespace quorvel
