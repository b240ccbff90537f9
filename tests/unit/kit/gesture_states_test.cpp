#include "core/async/fake_clock.h"
#include "kit/swipe_down_dismiss_state.h"
#include "kit/swipe_right_state.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;
using quorvel::SwipeDownDismissState;
using quorvel::SwipeRightState;

namespace {

// The conversation gallery's settings: 0.2 of the height, at least 96, 800 px/s.
struct Drag {
  const char* name;
  double height;
  double distance;
  double velocity;
  bool dismisses;
};

}  // namespace

TEST(SwipeDownToDismiss, DismissesFarOrQuickDragsAndSpringsBackOthers) {
  const Drag drags[] = {
      {"slow 150 of 1000 springs back", 1000, 150, 0, false},
      {"slow 200 of 1000 dismisses", 1000, 200, 0, true},
      {"quick flick of 30 dismisses", 1000, 30, 900, true},
      {"flick just under the speed springs back", 1000, 30, 799, false},
      {"in 300 high the threshold is 96, not 60", 300, 70, 0, false},
      {"in 300 high 96 dismisses", 300, 96, 0, true},
      {"an unbounded height counts as 0", std::numeric_limits<double>::infinity(), 96, 0, true},
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.name);
    quorvel::core::FakeClock clock;
    quorvel::core::ScopedClockOverride override(clock);
    SwipeDownDismissState state;
    state.setHeight(drag.height);
    int dismissed = 0;
    QObject::connect(&state, &SwipeDownDismissState::dismissRequested, [&] { ++dismissed; });
    state.dragStart();
    state.dragUpdate(drag.distance);
    state.dragEnd(drag.velocity);
    EXPECT_EQ(dismissed, drag.dismisses ? 1 : 0);
    if (!drag.dismisses) {
      clock.advance(100ms);
      EXPECT_GT(state.offset(), 0);
      clock.advance(100ms);
      EXPECT_EQ(state.offset(), 0);  // back in 200 ms
    }
  }
}

TEST(SwipeDownToDismiss, FollowsTheFingerDownOnlyFadesAndIgnoresDragsOnceDismissed) {
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override(clock);
  SwipeDownDismissState state;
  state.setHeight(1000);  // threshold 200
  state.dragUpdate(-50);
  EXPECT_EQ(state.offset(), 0);  // never above its place
  state.dragUpdate(100);
  EXPECT_EQ(state.offset(), 100);
  EXPECT_DOUBLE_EQ(state.opacity(), 1 - 0.4 * 0.5);
  state.dragUpdate(300);
  EXPECT_DOUBLE_EQ(state.opacity(), 0.6);
  int dismissed = 0;
  QObject::connect(&state, &SwipeDownDismissState::dismissRequested, [&] { ++dismissed; });
  state.dragEnd(0);
  state.dragUpdate(50);
  state.dragEnd(5000);
  state.dragCancel();
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(state.offset(), 400);
}

TEST(SwipeDownToDismiss, ANewDragStopsTheSpringBackWhereItIs) {
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override(clock);
  SwipeDownDismissState state;
  state.setHeight(1000);
  state.dragUpdate(150);
  state.dragCancel();
  clock.advance(50ms);
  const double caught = state.offset();
  EXPECT_GT(caught, 0);
  EXPECT_LT(caught, 150);
  state.dragStart();
  clock.advance(500ms);
  EXPECT_EQ(state.offset(), caught);
}

TEST(SwipeRightDetector, FiresOncePerGestureForARightwardSwipeFromTheFirstPage) {
  struct Case {
    const char* name;
    int startPage;
    QPointF to;
    int pageDuringMove;
    int fired;
  };
  const Case cases[] = {
      {"40 right and 10 down fires", 0, {40, 10}, 0, 1},
      {"40 right and 50 down does not", 0, {40, 50}, 0, 0},
      {"31 right does not", 0, {31, 0}, 0, 0},
      {"from the second page never", 1, {80, 0}, 0, 0},
      {"the pager left the first page", 0, {80, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwipeRightState state;
    int fired = 0;
    QObject::connect(&state, &SwipeRightState::swipedRight, [&] { ++fired; });
    state.pointerDown(1, {100, 100}, c.startPage);
    for (int step = 1; step <= 4; ++step) state.pointerMove(1, QPointF(100, 100) + c.to * step / 4.0, c.pageDuringMove);
    if (c.fired) state.pointerMove(1, QPointF(100, 100) + c.to * 2, c.pageDuringMove);  // further still: once only
    state.pointerUp(1);
    EXPECT_EQ(fired, c.fired);
  }
}

TEST(SwipeRightDetector, OnlyTheFirstPointerCountsAndAVerticalMoveEarlierStillCounts) {
  SwipeRightState state;
  int fired = 0;
  QObject::connect(&state, &SwipeRightState::swipedRight, [&] { ++fired; });
  state.pointerDown(1, {0, 0}, 0);
  state.pointerDown(2, {0, 0}, 0);
  state.pointerMove(2, {100, 0}, 0);  // not the active pointer
  EXPECT_EQ(fired, 0);
  state.pointerMove(1, {0, 45}, 0);   // largest vertical movement 45
  state.pointerMove(1, {40, 0}, 0);   // 40 right is not more than 45
  EXPECT_EQ(fired, 0);
  state.pointerMove(1, {50, 0}, 0);
  EXPECT_EQ(fired, 1);
  state.pointerUp(1);
  state.pointerDown(2, {0, 0}, 0);
  state.pointerMove(2, {40, 0}, 0);  // a new gesture fires again
  EXPECT_EQ(fired, 2);
}
