#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// A camera frame filling the item (cover fit: scaled to cover it, centred,
// the overflow cut off).
class CameraFrameView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage frame READ frame WRITE setFrame NOTIFY frameChanged)

 public:
  explicit CameraFrameView(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

  QImage frame() const { return frame_; }
  void setFrame(const QImage& frame);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void frameChanged();

 private:
  QImage frame_;
};

}  // namespace quorvel
