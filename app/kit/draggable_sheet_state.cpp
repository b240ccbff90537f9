/*
 * Turns drags, releases and keyboard changes into one number, the sheet's share of the window
 * height. Drags write the size directly; a release or an opening keyboard goes through
 * animateTo(), whose periodic timer moves the size until it ends itself. While animating_ is set,
 * drags and further animation requests are dropped, so only one source moves the size at a time.
 */
#include "kit/draggable_sheet_state.h"

#include "core/async/clock.h"

#include <QPointF>

#include <algorithm>

namespace quorvel {

DraggableSheetState::DraggableSheetState(QObject* parent) : QObject(parent), curve_(QEasingCurve::BezierSpline) {
  // Fast-out-slow-in: cubic (0.4, 0.0, 0.2, 1.0).
  curve_.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
}

void DraggableSheetState::setSize(double size) {
  if (size == size_) return;
  size_ = size;
  Q_EMIT sizeChanged();
}

void DraggableSheetState::setAttached(bool attached) {
  if (attached == attached_) return;
  attached_ = attached;
  Q_EMIT attachedChanged();
  applyKeyboardRule();
}

void DraggableSheetState::setWindowHeight(double height) {
  if (height == windowHeight_) return;
  windowHeight_ = height;
  Q_EMIT windowHeightChanged();
}

void DraggableSheetState::setKeyboardInset(double inset) {
  if (inset == keyboardInset_) return;
  keyboardInset_ = inset;
  Q_EMIT keyboardInsetChanged();
  applyKeyboardRule();
}

void DraggableSheetState::applyKeyboardRule() {
  if (attached_ && keyboardInset_ > 0 && size_ < 0.99) animateTo(maxSize);
}

void DraggableSheetState::dragUpdate(double dy) {
  if (!attached_ || animating_ || windowHeight_ <= 0) return;
  // Dragging down shrinks the sheet: 50 pixels in a window of 1000 take 1.0 to 0.95. The guard
  // above keeps a zero height out of the division.
  setSize(std::clamp(size_ - dy / windowHeight_, minSize, maxSize));
}

// A release at rest (velocity 0) goes to full height.
void DraggableSheetState::dragEnd(double velocityY) { animateTo(velocityY > 0 ? initialSize : maxSize); }

void DraggableSheetState::animateTo(double target) {
  if (!attached_ || animating_) return;
  animating_ = true;
  Q_EMIT isAnimatingChanged();
  from_ = size_;
  target_ = target;
  elapsedMs_ = 0;
  ticker_ = core::clock().periodic(std::chrono::milliseconds(frameMs), [this] {
    elapsedMs_ = std::min<qint64>(elapsedMs_ + frameMs, animationMs);
    const double t = double(elapsedMs_) / animationMs;
    // The 30th tick reaches 300 ms and assigns the target itself, so rounding in the curve cannot
    // leave the size beside it.
    setSize(elapsedMs_ >= animationMs ? target_ : from_ + (target_ - from_) * curve_.valueForProgress(t));
    if (elapsedMs_ >= animationMs) {
      ticker_.cancel();
      animating_ = false;
      Q_EMIT isAnimatingChanged();
    }
  });
}

}  // namespace quorvel
