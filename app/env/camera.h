#pragma once

#include "core/providers/providers.h"

#include <QImage>
#include <QObject>

#include <memory>

namespace quorvel {

// One opened camera: it reports frames until it is destroyed, which releases
// the camera.
class CameraFeed : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 Q_SIGNALS:
  void frameArrived(const QImage& frame);
};

// The device's cameras, as far as the application uses them: the back
// camera, opened by the QR scan page while it is shown.
class Camera {
 public:
  virtual ~Camera() = default;
  // The back camera, opened; null when the device has none or it cannot be
  // opened.
  virtual std::unique_ptr<CameraFeed> openBackCamera() = 0;
};

// A device without a camera, such as a desktop computer without one: nothing
// opens.
class NoCamera final : public Camera {
 public:
  std::unique_ptr<CameraFeed> openBackCamera() override { return nullptr; }
};

// The device's cameras (kept alive). This platform layer has no camera
// access of its own yet: the provider gives NoCamera; tests put a camera of
// their own in its place.
extern const core::Provider<std::shared_ptr<Camera>> cameraProvider;

}  // namespace quorvel
