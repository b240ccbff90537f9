/*
 * Turns a stream of camera frames into detections that are handled one at a time. Attaching opens
 * the camera and connects its frames to takeFrame, which publishes each frame before deciding
 * whether to read it. A code found goes to detect, which raises the busy flag and so shuts out
 * later frames until the flag is cleared.
 */
#include "features/invites/scan_qr_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "features/account/scanned_invitation.h"
#include "features/invites/qr_code.h"

namespace quorvel {

namespace scan_qr {

// Clears the flag after the pause, whether or not the page is still there.
QCoro::Task<void> resumeAfterPause(QPointer<ScanBusyFlag> busy) {
  co_await core::sleep(kScanPause);
  if (busy) busy->setBusy(false);
}

}  // namespace scan_qr

ScanQRState::ScanQRState(QObject* parent) : AccountPageState(parent), scanBusy_(new ScanBusyFlag(this)) {
  connect(scanBusy_, &ScanBusyFlag::busyChanged, this, &ScanQRState::busyChanged);
}

ScanQRState::~ScanQRState() = default;

void ScanQRState::onAttached() {
  core::ProviderContainer* c = container();
  // Marked as opened only once there is a container, so an attach without one can be followed by
  // another that opens the camera.
  if (opened_ || !c) return;
  opened_ = true;
  std::shared_ptr<Camera> camera = c->read(cameraProvider);
  feed_ = camera ? camera->openBackCamera() : nullptr;
  if (feed_) connect(feed_.get(), &CameraFeed::frameArrived, this, &ScanQRState::takeFrame);
  Q_EMIT cameraChanged();
}

void ScanQRState::takeFrame(const QImage& frame) {
  frame_ = frame;
  Q_EMIT frameChanged();
  if (busy() || !mounted()) return;
  const QDateTime now = core::clock().now();
  // The gap counts from the last detection: a frame 249 ms after it is skipped, one at 250 ms is
  // read.
  if (lastDetection_.isValid() && lastDetection_.msecsTo(now) < kScanDetectionGap.count()) return;
  // A frame without any code is no detection.
  std::optional<QString> text = readQrCode(frame);
  if (!text) return;
  lastDetection_ = now;
  detect(text->isEmpty() ? std::nullopt : text);
}

void ScanQRState::detect(const std::optional<QString>& text) {
  if (busy()) return;
  scanBusy_->setBusy(true);
  if (text) {
    core::unawaited(handleScannedCode(this, *text, scanBusy_), QStringLiteral("Scan: "));
    return;
  }
  toast(QStringLiteral("11_5_scan_qr_code_invite_QRCodeInvalid_snackBar"));
  core::unawaited(scan_qr::resumeAfterPause(scanBusy_), QStringLiteral("Scan: "));
}

}  // namespace quorvel
