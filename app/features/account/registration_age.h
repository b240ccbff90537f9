#pragma once

#include <QDate>

namespace quorvel {

// The youngest age at which a person may register.
inline constexpr int kMinimumRegistrationAge = 13;

// Today's local date on the application's clock.
QDate todayOnClock();

// Whole years between a date of birth and today: the difference of the years,
// one less while this year's birthday is still ahead (a 29 February birthday
// counts as reached on 1 March in other years).
int computeAge(const QDate& dateOfBirth, const QDate& today);
// The same on the application's clock.
int computeAge(const QDate& dateOfBirth);

}  // namespace quorvel
