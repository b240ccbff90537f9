#include "features/account/registration_age.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

struct AgeCase {
  const char* what;
  QDate birth;
  QDate today;
  int age;
};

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
  EXPECT_GE(computeAge(QDate(2012, 6, 15), QDate(2025, 6, 15)), kMinimumRegistrationAge);
  EXPECT_LT(computeAge(QDate(2012, 6, 16), QDate(2025, 6, 15)), kMinimumRegistrationAge);
}

}  // namespace
