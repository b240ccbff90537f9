#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The state of SwipeRightDetector, fed with the raw pointer events of the
// watched view: one gesture that starts on the media pager's first page and
// moves at least 32 to the right, more than it ever moved up or down, while
// the pager still shows that first page, reports `swipedRight` once.
class SwipeRightState : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr double minDistance = 32;

  explicit SwipeRightState(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE void pointerDown(int id, QPointF position, int pageIndex);
  Q_INVOKABLE void pointerMove(int id, QPointF position, int pageIndex);
  Q_INVOKABLE void pointerUp(int id);

 Q_SIGNALS:
  void swipedRight();

 private:
  int active_ = -1;
  QPointF start_;
  int startPage_ = 0;
  double right_ = 0;
  double vertical_ = 0;
  bool fired_ = false;
};

}  // namespace quorvel
