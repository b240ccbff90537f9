/*
 * Queues messages in SnackBarController and checks what the single SnackBarHost in the window
 * shows. The bar is found by the same object names for each kind of message, and its width,
 * buttons and progress depend on the kind being shown. Messages wait for the one before them to
 * go, by time or by a click. Time is a FakeClock that the tests advance, so the override is set up
 * before the controller and the scene.
 */
#include "core/async/fake_clock.h"
#include "kit_scene.h"
#include "kit/snack_bar_controller.h"

using namespace std::chrono_literals;
using quorvel::SnackBarController;

namespace {

// The parameter is the window width, so each test here runs in a narrow and in a wide window.
class SnackBarsUiTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    scene.context()->setContextProperty("snackBars", &controller);
    scene.load("Item { SnackBarHost { anchors.fill: parent; controller: snackBars } }");
  }
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override{clock};
  SnackBarController controller;
  KitScene scene{{GetParam(), 600}};
};

TEST_P(SnackBarsUiTest, ToastIs344WideAndMessageTakesTheWindowLessMargins) {
  controller.showToastMessage("Network error");
  scene.settle();
  auto* bar = scene.find("snackBar");
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->width(), 344);
  // The toast has to be closed first, otherwise the next message would wait behind it.
  scene.click(scene.find("snackBarClose"));
  controller.showSnackMessage("Copied");
  scene.settle();
  // The message bar leaves 30 pixels of the window free: 370 in a window of 400, 1370 in one of
  // 1400.
  EXPECT_EQ(bar->width(), GetParam() - 30);
  EXPECT_EQ(scene.find("snackBarMessage")->property("text").toString(), "Copied");
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, SnackBarsUiTest, ::testing::Values(400, 1400));

class SnackBarQueueUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.context()->setContextProperty("snackBars", &controller);
    scene.load("Item { SnackBarHost { anchors.fill: parent; controller: snackBars } }");
  }
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override{clock};
  SnackBarController controller;
  KitScene scene;

  // Gives an empty string when the bar is hidden, so comparing with "" checks that nothing is
  // showing.
  QString shownMessage() {
    scene.settle();
    auto* bar = scene.find("snackBar");
    return bar->isVisible() ? scene.find("snackBarMessage")->property("text").toString() : QString();
  }
};

TEST_F(SnackBarQueueUiTest, SecondShowsOnlyAfterTheFirstHasGone) {
  controller.showSnackMessage("first");
  controller.showSnackMessage("second");
  EXPECT_EQ(shownMessage(), "first");
  clock.advance(4s);
  // The second bar was queued at the same moment as the first yet is showing after 4 s: its own
  // time starts when it appears.
  EXPECT_EQ(shownMessage(), "second");
  clock.advance(4s);
  EXPECT_EQ(shownMessage(), "");
}

TEST_F(SnackBarQueueUiTest, CloseButtonLetsTheWaitingOneAppear) {
  controller.showToastMessage("first");
  controller.showToastMessage("second");
  scene.click(scene.find("snackBarClose"));
  EXPECT_EQ(shownMessage(), "second");
}

TEST_F(SnackBarQueueUiTest, ActionSnackBarStaysUntilItsActionIsPressed) {
  int pressed = 0;
  controller.showSnackBarWithAction("Could not send", "Retry", [&] { ++pressed; });
  // Far longer than the 4 s after which a plain message has gone.
  clock.advance(60s);
  EXPECT_EQ(shownMessage(), "Could not send");
  auto* action = scene.find("snackBarAction");
  ASSERT_TRUE(action->isVisible());
  scene.click(action);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(shownMessage(), "");
}

TEST_F(SnackBarQueueUiTest, ProgressShowsTheCutPercentageOrASpinner) {
  quorvel::SnackBarProgress progress;
  controller.showProgressSnackBar("Downloading", &progress);
  scene.settle();
  EXPECT_FALSE(scene.find("snackBarPercent")->isVisible());
  EXPECT_TRUE(scene.find("snackBarSpinner")->property("indeterminate").toBool());
  EXPECT_FALSE(scene.find("snackBarClose")->isVisible());
  // The bar keeps following the progress object after it is shown. The percentage is cut, not
  // rounded: 0.999 gives 99%, where rounding would already claim 100%.
  progress.setFraction(0.999);
  scene.settle();
  EXPECT_TRUE(scene.find("snackBarPercent")->isVisible());
  EXPECT_EQ(scene.find("snackBarPercent")->property("text").toString(), "99%");
  EXPECT_FALSE(scene.find("snackBarSpinner")->property("indeterminate").toBool());
  EXPECT_EQ(scene.find("snackBarSpinnerBox")->width(), 40);
}

TEST_F(SnackBarQueueUiTest, ErrorSnackBarButtonHidesAndRuns) {
  int retried = 0;
  controller.showErrorSnackBar("Download failed", [&] { ++retried; }, "Retry");
  auto* button = scene.find("snackBarErrorButton");
  scene.settle();
  ASSERT_TRUE(button->isVisible());
  EXPECT_EQ(button->width(), 40);
  // One click does both: it runs the callback once and takes the bar away.
  scene.click(button);
  EXPECT_EQ(retried, 1);
  EXPECT_EQ(shownMessage(), "");
}

}  // namespace
