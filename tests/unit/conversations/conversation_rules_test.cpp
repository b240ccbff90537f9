// The countdown badge on the fake clock, the gallery's paging and wheel
// arithmetic, the unread badge's label and the settings' countdown choices.

#include "core/async/fake_clock.h"
#include "features/conversations/messaging_countdown_badge.h"
#include "features/conversations/messaging_gallery_page_state.h"
#include "features/conversations/messaging_icon_count.h"
#include "features/conversations/messaging_inbox_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;
using Unit = MessagingCountdownUnit;

// The countdown tests run on a fake clock that the fixture installs for the length of each test,
// so time moves only when a test calls advance(). A badge state is given an end with setEnd, then
// asked for the time left, whether it shows and whether its timer runs; advancing the clock plays
// the part of real waiting. The gallery, unread label and layout tests need no clock and call
// plain functions with numbers at the edges of their ranges.
class CountdownBadgeTest : public ::testing::Test {
 protected:
  core::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
  // Must be declared after the clock: members are built in order and destroyed in reverse, so the
  // override is gone before the clock it refers to.
  core::ScopedClockOverride installed{clock};
  // Counts from the clock's current time, so the same call after advance() gives a later moment.
  QDateTime in(qint64 seconds) { return clock.now().addSecs(seconds); }
};

TEST_F(CountdownBadgeTest, TheTimeLeftCountsInItsLargestWholeUnit) {
  struct Case {
    qint64 seconds;
    std::optional<MessagingCountdownRemaining> expected;
  };
  // Units are cut down, not rounded: 5400 seconds give 1 hour and 23:59 gives 23 hours. The
  // exception is under a minute, where 30 seconds still show as 1; from zero on there is no value.
  const Case cases[] = {
      {90 * 60, MessagingCountdownRemaining{1, Unit::hours}},
      {48 * 3600, MessagingCountdownRemaining{2, Unit::days}},
      {23 * 3600 + 59 * 60, MessagingCountdownRemaining{23, Unit::hours}},
      {24 * 3600, MessagingCountdownRemaining{1, Unit::days}},
      {59 * 60 + 59, MessagingCountdownRemaining{59, Unit::minutes}},
      {30, MessagingCountdownRemaining{1, Unit::minutes}},
      {0, std::nullopt},
      {-60, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countdownRemainingUntil(in(c.seconds), clock.now()), c.expected) << c.seconds;
  }
  EXPECT_EQ(countdownRemainingUntil(std::nullopt, clock.now()), std::nullopt);
}

TEST_F(CountdownBadgeTest, OnlyTheMinuteRangeRunsATimer) {
  MessagingCountdownBadgeState badge;
  badge.setEnd(in(90 * 60));
  EXPECT_TRUE(badge.shown());
  EXPECT_EQ(badge.remaining(), (MessagingCountdownRemaining{1, Unit::hours}));
  EXPECT_FALSE(badge.ticking()) << "90 minutes count in hours";
  badge.setEnd(in(48 * 3600));
  EXPECT_EQ(badge.remaining(), (MessagingCountdownRemaining{2, Unit::days}));
  EXPECT_FALSE(badge.ticking());

  // The same badge goes from days to minutes, so setting a new end has to start the timer. 3570
  // seconds give 59 minutes, and 3510 after the advance give 58.
  badge.setEnd(in(59 * 60 + 30));
  EXPECT_EQ(badge.remaining(), (MessagingCountdownRemaining{59, Unit::minutes}));
  EXPECT_TRUE(badge.ticking());
  clock.advance(60s);
  EXPECT_EQ(badge.remaining(), (MessagingCountdownRemaining{58, Unit::minutes})) << "one minute later";
}

TEST_F(CountdownBadgeTest, TheBadgeGoesOnTheTickAfterTheEnd) {
  MessagingCountdownBadgeState badge;
  badge.setEnd(in(20));
  EXPECT_EQ(badge.remaining(), (MessagingCountdownRemaining{1, Unit::minutes}));
  EXPECT_TRUE(badge.ticking());
  // The end was 20 seconds away, so after this minute it is 40 seconds past. The badge must hide
  // and also stop its timer.
  clock.advance(60s);
  EXPECT_FALSE(badge.shown());
  EXPECT_FALSE(badge.ticking());

  MessagingCountdownBadgeState none;
  // A null QDateTime counts as having no end.
  none.setEnd(QDateTime());
  EXPECT_FALSE(none.shown());
  EXPECT_FALSE(none.ticking());
  none.setCountdown(86400);
  EXPECT_TRUE(none.shown()) << "a thread's countdown alone shows the stopwatch";
}

TEST(GalleryRulesTest, TheEndlessPagerStartsOnTheOpenedPicture) {
  // The base is 100 rounds of the pictures plus the opened index: 2 * 100 + 1 = 201. The remainder
  // by the count gives the index back, and the pages below the base leave room to swipe backwards.
  EXPECT_EQ(galleryLoopBase(2, 1), 201);
  EXPECT_EQ(galleryLoopBase(3, 2), 302);
  EXPECT_EQ(galleryLoopBase(3, 2) % 3, 2) << "the opened picture";
}

TEST(GalleryRulesTest, TheWheelZoomsOnlyWhenMainlyVertical) {
  const auto scrolled = galleryWheelScale(2.0, 0, 100);
  ASSERT_TRUE(scrolled.has_value());
  // The scale shrinks exponentially with the vertical distance: 100 / 500 = 0.2, giving about
  // 1.64.
  EXPECT_NEAR(*scrolled, 2.0 * std::exp(-0.2), 1e-9);
  EXPECT_GT(*galleryWheelScale(1.0, 0, -100), 1.0) << "scrolling up zooms in";
  // 1.1 * exp(-0.4) is about 0.74, so the result is lifted to exactly 1.
  EXPECT_EQ(galleryWheelScale(1.1, 0, 200), 1.0) << "at or below 1 it snaps back to the fit";
  EXPECT_EQ(galleryWheelScale(2.0, 120, 100), std::nullopt) << "a mainly horizontal scroll is not the view's";
}

TEST(UnreadBadgeTest, TheLabelStopsAt999) {
  struct Case {
    qint64 count;
    const char* label;
  };
  // 999 and 1000 sit on both sides of the cap; zero gives an empty label.
  for (const Case& c : {Case{0, ""}, Case{1, "1"}, Case{999, "999"}, Case{1000, "999+"}, Case{123456, "999+"}}) {
    EXPECT_EQ(unreadBadgeLabel(c.count), QString::fromLatin1(c.label)) << c.count;
  }
}

TEST(ConversationLayoutTest, TwoPanesBeginAt840) {
  EXPECT_TRUE(messagingIsTwoPane(840));
  // The fraction shows that the width is not rounded before it is compared; 839.9 would otherwise
  // reach 840.
  EXPECT_FALSE(messagingIsTwoPane(839.9));
  EXPECT_TRUE(messagingIsTwoPane(1200));
}

}  // namespace
}  // namespace quorvel::testing
