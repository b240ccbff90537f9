#pragma once

#include <QDate>

namespace quorvel {

// The youngest age at which a person may register.
inline constexpr int kMinimumRegistrationAge = 13;

// Whole years between a date of birth and today: the difference of the years,
// one less while this year's birthday is still ahead (a 29 February birthday
// counts as reached on 1 March in other years).
int computeAge(const QDate& dateOfBirth, const QDate& today = QDate::currentDate());

}  // namespace quorvel
