#include "core/async/fake_clock.h"
#include "kit/draggable_sheet_state.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvel::DraggableSheetState;

namespace {

class DraggableSheetStateTest : public ::testing::Test {
 protected:
  DraggableSheetStateTest() { sheet.setWindowHeight(1000); }
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override{clock};
  DraggableSheetState sheet;
};

TEST_F(DraggableSheetStateTest, OpensAt80AndHandleDragsStopAt79) {
  EXPECT_DOUBLE_EQ(sheet.size(), 0.8);
  sheet.dragUpdate(5);
  EXPECT_DOUBLE_EQ(sheet.size(), 0.795);
  for (int i = 0; i < 50; ++i) sheet.dragUpdate(20);
  EXPECT_DOUBLE_EQ(sheet.size(), 0.79);
  // Releasing without velocity goes to full height in 300 ms.
  sheet.dragEnd(0);
  EXPECT_TRUE(sheet.isAnimating());
  clock.advance(150ms);
  EXPECT_GT(sheet.size(), 0.79);
  EXPECT_LT(sheet.size(), 1.0);
  clock.advance(150ms);
  EXPECT_DOUBLE_EQ(sheet.size(), 1.0);
  EXPECT_FALSE(sheet.isAnimating());
}

TEST_F(DraggableSheetStateTest, FlingDownSettlesAt80UpAt100) {
  sheet.dragUpdate(-100);
  EXPECT_DOUBLE_EQ(sheet.size(), 0.9);
  sheet.dragEnd(500);
  clock.advance(300ms);
  EXPECT_DOUBLE_EQ(sheet.size(), 0.8);
  sheet.dragEnd(-500);
  clock.advance(300ms);
  EXPECT_DOUBLE_EQ(sheet.size(), 1.0);
  sheet.dragUpdate(-300);
  EXPECT_DOUBLE_EQ(sheet.size(), 1.0);
}

TEST_F(DraggableSheetStateTest, DragsAndNewTargetsDuringAnAnimationAreIgnored) {
  sheet.dragEnd(0);
  clock.advance(100ms);
  const double during = sheet.size();
  sheet.dragUpdate(200);
  EXPECT_DOUBLE_EQ(sheet.size(), during);
  sheet.animateTo(0.8);
  clock.advance(200ms);
  EXPECT_DOUBLE_EQ(sheet.size(), 1.0);
}

TEST_F(DraggableSheetStateTest, KeyboardRaisesTheSheetBelow99Only) {
  sheet.setKeyboardInset(300);
  EXPECT_TRUE(sheet.isAnimating());
  clock.advance(300ms);
  EXPECT_DOUBLE_EQ(sheet.size(), 1.0);

  DraggableSheetState almost;
  almost.setWindowHeight(1000);
  almost.dragUpdate(-190);  // 0.99
  almost.setKeyboardInset(300);
  EXPECT_FALSE(almost.isAnimating());

  DraggableSheetState detached;
  detached.setAttached(false);
  detached.setKeyboardInset(300);
  EXPECT_FALSE(detached.isAnimating());
  detached.setAttached(true);
  EXPECT_TRUE(detached.isAnimating());
}

}  // namespace
