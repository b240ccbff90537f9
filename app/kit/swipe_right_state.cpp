/*
 * Follows one pointer from press to release and reports a swipe to the right at most once per
 * gesture.
 */
#include "kit/swipe_right_state.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

void SwipeRightState::pointerDown(int id, QPointF position, int pageIndex) {
  // Further fingers and repeated presses are ignored until the tracked pointer is released.
  if (active_ >= 0) return;
  active_ = id;
  start_ = position;
  startPage_ = pageIndex;
  right_ = 0;
  vertical_ = 0;
  fired_ = false;
}

void SwipeRightState::pointerMove(int id, QPointF position, int pageIndex) {
  if (id != active_) return;
  const QPointF moved = position - start_;
  right_ = std::max(right_, moved.x());
  // Keeps the largest excursion: after moving 50 down, a gesture must exceed 50 to the right, even
  // if it came back up.
  vertical_ = std::max(vertical_, std::abs(moved.y()));
  if (fired_ || startPage_ != 0) return;
  if (pageIndex == 0 && right_ >= minDistance && right_ > vertical_) {
    fired_ = true;
    Q_EMIT swipedRight();
  }
}

void SwipeRightState::pointerUp(int id) {
  if (id == active_) active_ = -1;
}

}  // namespace quorvel
