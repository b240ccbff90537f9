#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The QR scan page's `scanBusy`: true from the moment a scanned text is taken
// until its handling has finished; while it is true the page ignores further
// detections and shows its busy view. The page holds it as a child object
// (`ScanBusyFlag { id: scanBusy }`); the delayed steps of handleScannedCode
// reach it through a QPointer, so a flag released with its page is simply
// skipped.
class ScanBusyFlag : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)

 public:
  explicit ScanBusyFlag(QObject* parent = nullptr) : QObject(parent) {}

  bool busy() const { return busy_; }
  void setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    Q_EMIT busyChanged();
  }

 Q_SIGNALS:
  void busyChanged();

 private:
  bool busy_ = false;
};

}  // namespace quorvel
