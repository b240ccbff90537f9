#pragma once

#include "env/camera.h"
#include "features/account/account_page_state.h"
#include "features/account/scan_busy_flag.h"

#include <QDateTime>
#include <QImage>

#include <chrono>
#include <memory>

namespace quorvel {

// At least this long between two detections the scan page handles.
inline constexpr std::chrono::milliseconds kScanDetectionGap{250};

// The QR scan page: the back camera while the page is shown, its frames read
// for QR codes, and each detected code handled by handleScannedCode. While a
// code is being handled (and for the pause after each outcome) the page is
// busy and further detections are ignored.
class ScanQRState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // The device has a camera the page could open.
  Q_PROPERTY(bool cameraAvailable READ cameraAvailable NOTIFY cameraChanged)
  // The last camera frame, for the view (cover fit).
  Q_PROPERTY(QImage frame READ frame NOTIFY frameChanged)

 public:
  explicit ScanQRState(QObject* parent = nullptr);
  ~ScanQRState() override;

  bool busy() const { return scanBusy_->busy(); }
  bool cameraAvailable() const { return feed_ != nullptr; }
  QImage frame() const { return frame_; }
  ScanBusyFlag* scanBusy() const { return scanBusy_; }

  Q_INVOKABLE QString label(const QString& key) const { return AccountPageState::tr(key); }

  // One frame of the camera: read for a QR code unless the page is busy.
  void takeFrame(const QImage& frame);
  // One detection: the text of the first code found, or none for a code
  // without text.
  void detect(const std::optional<QString>& text);

 Q_SIGNALS:
  void busyChanged();
  void cameraChanged();
  void frameChanged();

 protected:
  void onAttached() override;

 private:
  ScanBusyFlag* scanBusy_;
  std::unique_ptr<CameraFeed> feed_;
  QImage frame_;
  QDateTime lastDetection_;
  bool opened_ = false;
};

}  // namespace quorvel
