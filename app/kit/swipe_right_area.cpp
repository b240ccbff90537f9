#include "kit/swipe_right_area.h"

#include <QPointerEvent>

namespace quorvel {

SwipeRightArea::SwipeRightArea(QQuickItem* parent) : QQuickItem(parent) {
  setFiltersChildMouseEvents(true);
  connect(&state_, &SwipeRightState::swipedRight, this, &SwipeRightArea::swipedRight);
}

void SwipeRightArea::setPageIndex(int index) {
  if (index == pageIndex_) return;
  pageIndex_ = index;
  Q_EMIT pageIndexChanged();
}

void SwipeRightArea::setDisabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  Q_EMIT disabledChanged();
}

bool SwipeRightArea::childMouseEventFilter(QQuickItem*, QEvent* event) {
  if (!disabled_) observe(event);
  return false;  // never taken: the items inside handle it as usual
}

void SwipeRightArea::observe(QEvent* event) {
  if (!event->isPointerEvent()) return;
  auto* pointerEvent = static_cast<QPointerEvent*>(event);
  // The same press can be filtered once per item on its way; the state keeps
  // the first pointer and ignores repeats of its start.
  for (const QEventPoint& point : pointerEvent->points()) {
    switch (point.state()) {
      case QEventPoint::Pressed:
        state_.pointerDown(point.id(), point.scenePosition(), pageIndex_);
        break;
      case QEventPoint::Updated:
        state_.pointerMove(point.id(), point.scenePosition(), pageIndex_);
        break;
      case QEventPoint::Released:
        state_.pointerUp(point.id());
        break;
      default:
        break;
    }
  }
}

}  // namespace quorvel
