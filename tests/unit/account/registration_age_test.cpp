/*
 * Checks how an age in whole years follows from a birth date and a given day, and that
 * registration takes today from the application's clock. The first test passes both dates. The
 * second puts a fake clock in place for its scope and moves it on, so the age and the date picker
 * can be compared on two days.
 */
#include "features/account/registration_age.h"

#include "core/async/fake_clock.h"
#include "features/account/register_step3_state.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

struct AgeCase {
  const char* what;
  QDate birth;
  QDate today;
  int age;
};

// The difference in years drops by one before the birthday: 16 June 2012 on 15 June 2025 gives 13
// less 1, so 12.
TEST(RegistrationAge, WholeYearsCountOnlyOnceTheBirthdayIsReached) {
  const AgeCase cases[] = {
      {"13 years ago today", QDate(2012, 6, 15), QDate(2025, 6, 15), 13},
      {"13th birthday tomorrow", QDate(2012, 6, 16), QDate(2025, 6, 15), 12},
      {"birthday next month", QDate(2012, 7, 1), QDate(2025, 6, 30), 12},
      {"birthday last month", QDate(2012, 5, 31), QDate(2025, 6, 1), 13},
      {"29 February, on 28 February of a common year", QDate(2008, 2, 29), QDate(2021, 2, 28), 12},
      {"29 February, reached on 1 March of a common year", QDate(2008, 2, 29), QDate(2021, 3, 1), 13},
      {"29 February, on 29 February of a leap year", QDate(2008, 2, 29), QDate(2024, 2, 29), 16},
      {"born today", QDate(2025, 6, 15), QDate(2025, 6, 15), 0},
  };
  for (const AgeCase& c : cases) {
    EXPECT_EQ(computeAge(c.birth, c.today), c.age) << c.what;
  }
  // Ages 13 and 12 fall on either side of the limit, which fixes the minimum at 13.
  EXPECT_GE(computeAge(QDate(2012, 6, 15), QDate(2025, 6, 15)), kMinimumRegistrationAge);
  EXPECT_LT(computeAge(QDate(2012, 6, 16), QDate(2025, 6, 15)), kMinimumRegistrationAge);
}

// The age and the date picker's today follow the application's clock, so
// that a changed date (a test's, a device's) is the one they use.
TEST(RegistrationAge, TodayIsTheDateOfTheApplicationsClock) {
  core::FakeClock clock(QDateTime(QDate(2031, 3, 1), QTime(12, 0)));
  core::ScopedClockOverride useClock(clock);
  EXPECT_EQ(todayOnClock(), QDate(2031, 3, 1));
  EXPECT_EQ(computeAge(QDate(2018, 3, 1)), 13);
  EXPECT_EQ(computeAge(QDate(2018, 3, 2)), 12);

  RegisterStep3State step3;
  EXPECT_EQ(step3.pickerLastDate(), QDate(2031, 3, 1));
  EXPECT_EQ(step3.pickerInitialDate(), QDate(2001, 3, 1)) << "thirty years back while nothing is chosen";
  step3.pickDate(2018, 3, 1);
  EXPECT_EQ(step3.age(), 13);
  // One day past the clock's today, so the earlier choice must stay.
  step3.pickDate(2031, 3, 2);
  EXPECT_EQ(step3.dateOfBirth(), "2018-03-01") << "a date after today is not taken";
  EXPECT_EQ(step3.pickerInitialDate(), QDate(2018, 3, 1));

  // The same state object must follow the clock. A birth date of 2 March 2018 gave 12 the day
  // before and gives 13 now.
  clock.setNow(QDateTime(QDate(2031, 3, 2), QTime(12, 0)));
  EXPECT_EQ(step3.pickerLastDate(), QDate(2031, 3, 2));
  step3.pickDate(2018, 3, 2);
  EXPECT_EQ(step3.age(), 13);
}

}  // namespace
