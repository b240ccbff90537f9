/*
 * Checks where a floating button lands for given screen, button and bar sizes, and its printed
 * form.
 */
#include "kit/nav_bar_end_float_fab_location.h"

#include <gtest/gtest.h>

using quorvel::NavBarEndFloatFabLocation;

TEST(NavBarEndFloatFabLocation, FloatsAtTheEndAboveTheBarKeptTheMarginAway) {
  const NavBarEndFloatFabLocation location{.margin = 8};
  EXPECT_EQ(location.toString(), "NavBarEndFloatFabLocation(margin: 8)");
  EXPECT_EQ(location.position({400, 800}, {56, 56}, 80), QPointF(400 - 8 - 56, 800 - 80 - 8 - 56));
  // With the last argument true, x is the bare margin.
  EXPECT_EQ(location.position({400, 800}, {56, 56}, 80, true).x(), 8);
  EXPECT_EQ(location.position({400, 800}, {56, 56}, 0).y(), 800 - 8 - 56);
}
