/*
 * Drives the kit's swipe views with synthetic touch and mouse events, and its animated indicators
 * by setting their properties. The QML text of a swipe test keeps counters on its root item, which
 * the view's signal handlers raise and the test reads back as properties. Touch input is sent step
 * by step with the event loop run in between, and the finger rests before it lifts, so that
 * distance and direction decide and not speed. Animated values are waited for, since they reach
 * their target some time after the property is set.
 */
#include "kit_scene.h"

#include <QPointingDevice>

namespace {

class GestureViewsUiTest : public ::testing::Test {
 protected:
  // Moves one finger in equal steps and ends exactly on `to`. From (100, 500) to (180, 510) in ten
  // steps, each move goes 8 right and 1 down.
  void touchDrag(QPoint from, QPoint to, int steps = 10) {
    // The temporary sequence sends its event when the statement ends, so press, moves and release
    // arrive as separate events.
    QTest::touchEvent(&scene.window(), touch).press(0, from);
    for (int i = 1; i <= steps; ++i) {
      QTest::touchEvent(&scene.window(), touch).move(0, from + (to - from) * i / steps);
      // Handles each move before the next one is made, so that the view sees a path and not a
      // single jump.
      QCoreApplication::processEvents();
    }
    QTest::qWait(150);  // the finger rests: no fling
    QTest::touchEvent(&scene.window(), touch).release(0, to);
    scene.settle();
  }

  QPointingDevice* touch = QTest::createTouchDevice();
  KitScene scene{{400, 1000}};
};

TEST_F(GestureViewsUiTest, SwipeDownToDismissFollowsTouchButNotTheMouse) {
  scene.load(R"(Item {
      property int dismissed: 0
      SwipeDownToDismiss {
          objectName: "swipe"; anchors.fill: parent
          onDismissed: parent.dismissed++
          Rectangle { anchors.fill: parent; color: "black" }
      }
  })");
  auto* swipe = scene.find("swipe");
  auto* content = scene.find("swipeContent");
  ASSERT_NE(content, nullptr);

  // The mouse never drags it.
  QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, {200, 300});
  // The mouse travels 300 pixels, further than the distance that dismisses by touch, so the
  // content stays put because of the device and not because the way was too short.
  for (int y = 310; y <= 600; y += 10) QTest::mouseMove(&scene.window(), {200, y});
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, {200, 600});
  scene.settle();
  EXPECT_EQ(content->y(), 0);

  // A finger drags it down and it fades; 400 of 1000 is past the threshold
  // of 200, also when a loaded machine recognises the drag late and the
  // movement counts from there.
  QTest::touchEvent(&scene.window(), touch).press(0, {200, 300});
  for (int y = 310; y <= 700; y += 10) {
    QTest::touchEvent(&scene.window(), touch).move(0, {200, y});
    QCoreApplication::processEvents();
  }
  // The finger is still down here: position and fading are checked in the middle of the drag,
  // before the release decides.
  scene.settle();
  EXPECT_GT(content->y(), 200);
  EXPECT_LT(content->opacity(), 1);
  // The pause lets the speed die down, so that the dismissal comes from the distance and not from
  // a fling.
  QTest::qWait(150);
  QTest::touchEvent(&scene.window(), touch).release(0, {200, 700});
  scene.settle();
  EXPECT_EQ(swipe->parentItem()->property("dismissed").toInt(), 1);

  // Dismissed once; later drags are ignored.
  touchDrag({200, 300}, {200, 700});
  EXPECT_EQ(swipe->parentItem()->property("dismissed").toInt(), 1);
}

TEST_F(GestureViewsUiTest, SwipeRightDetectorReportsOnlyFromTheFirstPage) {
  scene.load(R"(Item {
      property int swiped: 0
      property int page: 0
      SwipeRightDetector {
          objectName: "detector"; anchors.fill: parent; pageIndex: parent.page
          onSwipedRight: parent.swiped++
          MouseArea { objectName: "inner"; anchors.fill: parent; property int presses: 0; onPressed: presses++ }
      }
  })");
  QQuickItem* root = scene.find("detector")->parentItem();
  // 80 right and only 10 down, which counts as a swipe to the right.
  touchDrag({100, 500}, {180, 510});
  EXPECT_EQ(root->property("swiped").toInt(), 1);
  EXPECT_GE(scene.find("inner")->property("presses").toInt(), 1);  // the page still gets its events

  touchDrag({100, 500}, {140, 550});  // diagonal: more down than right
  EXPECT_EQ(root->property("swiped").toInt(), 1);

  // On any page but the first the detector keeps quiet. The drag below is longer and straighter
  // than the one that counted, so only the page index can hold it back.
  root->setProperty("page", 1);
  touchDrag({100, 500}, {200, 500});
  EXPECT_EQ(root->property("swiped").toInt(), 1);
}

TEST_F(GestureViewsUiTest, ProgressIndicatorIsIndeterminateWithoutAValue) {
  scene.load(R"(Item {
      AnimatedProgressIndicator { objectName: "bar"; width: 200 }
  })");
  auto* bar = scene.find("bar");
  EXPECT_TRUE(bar->property("indeterminate").toBool());
  // `progress` is the target and `value` what the bar draws; the value gets there by animation, so
  // it is polled until it equals the target.
  bar->setProperty("progress", 0.6);
  scene.settle();
  EXPECT_FALSE(bar->property("indeterminate").toBool());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->property("value").toDouble() == 0.6; }, 2000));
  // Zero counts as no value, so the bar goes back to its indeterminate form.
  bar->setProperty("progress", 0);
  scene.settle();
  EXPECT_TRUE(bar->property("indeterminate").toBool());
}

TEST_F(GestureViewsUiTest, ToggleIconShowsPlayThenPause) {
  scene.load(R"(Item {
      AnimatedToggleIcon { objectName: "toggle" }
  })");
  auto* toggle = scene.find("toggle");
  EXPECT_EQ(toggle->property("progress").toDouble(), 0);
  EXPECT_EQ(scene.find("toggleIconPlay")->opacity(), 1);
  toggle->setProperty("value", true);
  // The opacities are compared exactly, so the animation has to have reached its end first.
  EXPECT_TRUE(QTest::qWaitFor([&] { return toggle->property("progress").toDouble() == 1; }, 2000));
  scene.settle();
  EXPECT_EQ(scene.find("toggleIconPause")->opacity(), 1);
  EXPECT_EQ(scene.find("toggleIconPlay")->opacity(), 0);
}

}  // namespace
