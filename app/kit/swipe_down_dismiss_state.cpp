/*
 * Tracks a downward drag and decides at its end between dismissing and springing back. dragUpdate
 * accumulates the offset, dragEnd weighs it and the velocity, and springBack returns it to 0 on a
 * periodic timer. Once dismissed_ is set nothing here clears it, and later drag calls leave the
 * offset alone.
 */
#include "kit/swipe_down_dismiss_state.h"

#include "core/async/clock.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace quorvel {

SwipeDownDismissState::SwipeDownDismissState(QObject* parent)
    : QObject(parent), curve_(QEasingCurve::BezierSpline) {
  // Ease-out: cubic (0.0, 0.0, 0.58, 1.0).
  curve_.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
}

double SwipeDownDismissState::opacity() const {
  if (!fade_ || offset_ <= 0) return 1;
  // With height 800 and the default settings the threshold is 160, so an offset of 80 gives 0.8;
  // from 160 on it stays at 0.6.
  return 1 - 0.4 * std::min(offset_ / threshold(), 1.0);
}

void SwipeDownDismissState::setHeight(double height) {
  if (height == height_) return;
  height_ = height;
  Q_EMIT settingsChanged();
  Q_EMIT offsetChanged();  // the opacity follows the threshold
}

double SwipeDownDismissState::threshold() const {
  const double available = std::isfinite(height_) ? height_ : 0;
  return std::max(minDismissDistance_, dismissFraction_ * available);
}

void SwipeDownDismissState::setOffset(double offset) {
  if (offset == offset_) return;
  offset_ = offset;
  Q_EMIT offsetChanged();
}

// Stops a running spring-back, which would otherwise keep overwriting the offset; the new drag
// continues from where the view is.
void SwipeDownDismissState::dragStart() { ticker_.cancel(); }

void SwipeDownDismissState::dragUpdate(double dy) {
  if (dismissed_) return;
  setOffset(std::max(0.0, offset_ + dy));
}

void SwipeDownDismissState::dragEnd(double velocityY) {
  if (dismissed_) return;
  // A fling needs some offset too, so a fast release at the resting position does not dismiss.
  if (offset_ > 0 && velocityY >= flingVelocity_) {
    dismiss();
  } else if (offset_ < threshold()) {
    springBack();
  } else {
    dismiss();
  }
}

void SwipeDownDismissState::dragCancel() {
  if (!dismissed_) springBack();
}

void SwipeDownDismissState::dismiss() {
  dismissed_ = true;
  Q_EMIT dismissedChanged();
  Q_EMIT dismissRequested();
}

void SwipeDownDismissState::springBack() {
  if (offset_ == 0) return;
  from_ = offset_;
  elapsedMs_ = 0;
  ticker_ = core::clock().periodic(std::chrono::milliseconds(frameMs), [this] {
    elapsedMs_ = std::min<qint64>(elapsedMs_ + frameMs, springBackMs);
    const double t = double(elapsedMs_) / springBackMs;
    // The last step sets exactly 0, leaving no rounding remainder of the curve.
    setOffset(elapsedMs_ >= springBackMs ? 0 : from_ * (1 - curve_.valueForProgress(t)));
    if (elapsedMs_ >= springBackMs) ticker_.cancel();
  });
}

}  // namespace quorvel
