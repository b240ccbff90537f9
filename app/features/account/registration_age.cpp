/*
 * Computes a person's age in whole years, reading today's local date from the application's clock.
 */
#include "features/account/registration_age.h"

#include "core/async/clock.h"

namespace quorvel {

QDate todayOnClock() { return core::clock().now().toLocalTime().date(); }

int computeAge(const QDate& dateOfBirth, const QDate& today) {
  int age = today.year() - dateOfBirth.year();
  // Born 20 May 2010, on 19 May 2023: 13 less one gives 12.
  if (today.month() < dateOfBirth.month() ||
      (today.month() == dateOfBirth.month() && today.day() < dateOfBirth.day())) {
    --age;
  }
  return age;
}

int computeAge(const QDate& dateOfBirth) { return computeAge(dateOfBirth, todayOnClock()); }

}  // namespace quorvel
