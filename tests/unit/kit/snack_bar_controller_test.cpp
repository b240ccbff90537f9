/*
 * Drives the snack bar host on a fake clock, so that durations of up to ten minutes pass at once
 * and their ends can be checked to the millisecond. Messages go in through the show methods; one
 * is up at a time and later ones wait until it times out, is hidden or has its action pressed. The
 * tests also pin the look and duration of each kind, the order of action and hide, and how a
 * progress value reaches the host.
 */
#include "core/async/fake_clock.h"
#include "kit/snack_bar_controller.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvel::SnackBar;
using quorvel::SnackBarController;
using quorvel::SnackBarProgress;

namespace {

class SnackBarControllerTest : public ::testing::Test {
 protected:
  // Declared before the override, which is built from it. Members are destroyed in reverse order,
  // so the host goes first and the clock last.
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override{clock};
  SnackBarController host;
};

TEST_F(SnackBarControllerTest, SecondWaitsUntilFirstHasGoneAfterFourSeconds) {
  host.showSnackMessage("first");
  host.showToastMessage("second");
  EXPECT_EQ(host.message(), "first");
  // The count leaves out the one on display.
  EXPECT_EQ(host.waiting(), 1);
  clock.advance(3999ms);
  EXPECT_EQ(host.message(), "first");
  clock.advance(1ms);
  EXPECT_EQ(host.message(), "second");
  EXPECT_EQ(host.kindName(), "toast");
  clock.advance(4s);
  EXPECT_FALSE(host.showing());
}

// The time of a waiting snack bar starts when it is shown, not when it is queued. Three seconds
// have passed before the second appears, yet it is still up 3999 ms later.
TEST_F(SnackBarControllerTest, CloseButtonHidesAtOnceAndTheWaitingOneGetsItsFullDuration) {
  host.showToastMessage("first");
  host.showSnackMessage("second");
  clock.advance(3s);
  host.hideCurrent();
  EXPECT_EQ(host.message(), "second");
  clock.advance(3999ms);
  EXPECT_EQ(host.message(), "second");
  clock.advance(1ms);
  EXPECT_FALSE(host.showing());
}

TEST_F(SnackBarControllerTest, WidthsAndSettingsByKind) {
  struct Case {
    SnackBar snackBar;
    double widthOn400;
    double widthOn1600;
    const char* palette;
    std::chrono::milliseconds duration;
    bool persists;
    bool closeButton;
  };
  // Wide kinds leave 30 in all at the sides, so 400 gives 370 and 1600 gives 1570, while toast and
  // withAction stay at 344. A label makes action and withAction persist, but not error.
  const Case cases[] = {
      {{.kind = SnackBar::Kind::message}, 370, 1570, "primary", 4s, false, true},
      {{.kind = SnackBar::Kind::toast}, 344, 344, "error", 4s, false, true},
      {{.kind = SnackBar::Kind::action}, 370, 1570, "snackBarTheme", 4s, false, false},
      {{.kind = SnackBar::Kind::action, .actionLabel = "Open"}, 370, 1570, "snackBarTheme", 4s, true, false},
      {{.kind = SnackBar::Kind::withAction, .actionLabel = "Retry"}, 344, 344, "error", 4s, true, false},
      {{.kind = SnackBar::Kind::error, .actionLabel = "Retry"}, 370, 1570, "standardRed", 4s, false, false},
      {{.kind = SnackBar::Kind::progress}, 370, 1570, "primaryWhite", 300s, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.snackBar.kind));
    EXPECT_EQ(c.snackBar.widthOn(400), c.widthOn400);
    EXPECT_EQ(c.snackBar.widthOn(1600), c.widthOn1600);
    EXPECT_EQ(c.snackBar.duration(), c.duration);
    EXPECT_EQ(c.snackBar.persists(), c.persists);
    EXPECT_EQ(c.snackBar.hasCloseButton(), c.closeButton);
    host.show(c.snackBar);
    EXPECT_EQ(host.paletteName(), c.palette);
    // Without this hide the next case would wait in the queue, and the palette read would be that
    // of the one before.
    host.hideCurrent();
  }
}

TEST_F(SnackBarControllerTest, ActionSnackBarWithoutLabelLeavesWithLabelStaysUntilPressed) {
  int pressed = 0;
  host.showActionSnackBar("plain");
  clock.advance(4s);
  EXPECT_FALSE(host.showing());

  host.showActionSnackBar("saved", QString("Open"), [&] { ++pressed; });
  // Far beyond the usual four seconds, so only the label can be keeping it up.
  clock.advance(600s);
  ASSERT_TRUE(host.showing());
  EXPECT_TRUE(host.persists());
  host.triggerAction();
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(host.showing());
}

TEST_F(SnackBarControllerTest, ActionRunsBeforeTheHideAndErrorButtonAfterIt) {
  QStringList order;
  // The callback records the message it sees: still the failed one here, because this kind runs
  // its action before hiding.
  host.showSnackBarWithAction("failed", "Retry", [&] {
    order << "action:" + host.message();
    host.showSnackMessage("retrying");
  });
  host.triggerAction();
  // The snack bar the action queued waits for the hide and then shows.
  EXPECT_EQ(order, QStringList{"action:failed"});
  EXPECT_EQ(host.message(), "retrying");
  // Clears the display, so that the error snack bar below shows at once instead of waiting.
  host.hideCurrent();

  order.clear();
  host.showErrorSnackBar("download failed", [&] { order << "action:" + host.message(); }, "Retry");
  host.triggerAction();
  // Nothing follows the colon because the error kind hides first and its callback finds no message
  // left.
  EXPECT_EQ(order, QStringList{"action:"});
  EXPECT_FALSE(host.showing());
}

TEST_F(SnackBarControllerTest, ProgressFollowsItsValueAndStaysUpTo300Seconds) {
  SnackBarProgress progress;
  host.showProgressSnackBar("Downloading", &progress);
  EXPECT_FALSE(host.progress().isValid());
  EXPECT_EQ(host.percentText(), "");
  int changes = 0;
  // Connected after the show, so that the showing itself is not counted. The three changes
  // expected at the end are 0.999, 0.5 and the hide.
  QObject::connect(&host, &SnackBarController::progressChanged, [&] { ++changes; });
  progress.setFraction(0.999);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(host.percentText(), "99%");
  progress.setFraction(0.5);
  EXPECT_EQ(host.percentText(), "50%");
  clock.advance(299s);
  EXPECT_TRUE(host.showing());
  clock.advance(1s);
  EXPECT_FALSE(host.showing());
  // A progress that changes after its snack bar has gone no longer reaches the host.
  progress.setFraction(0.7);
  EXPECT_EQ(changes, 3);
}

// Cutting instead of rounding keeps 100% for a finished job: 0.999 gives 99%.
TEST(ProgressPercentText, CutsTheFractionOff) {
  EXPECT_EQ(quorvel::progressPercentText(0.999), "99%");
  EXPECT_EQ(quorvel::progressPercentText(0.0), "0%");
  EXPECT_EQ(quorvel::progressPercentText(1.0), "100%");
  EXPECT_EQ(quorvel::progressPercentText(std::nullopt), "");
}

}  // namespace
