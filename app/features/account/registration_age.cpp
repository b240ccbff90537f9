#include "features/account/registration_age.h"

namespace quorvel {

int computeAge(const QDate& dateOfBirth, const QDate& today) {
  int age = today.year() - dateOfBirth.year();
  if (today.month() < dateOfBirth.month() ||
      (today.month() == dateOfBirth.month() && today.day() < dateOfBirth.day())) {
    --age;
  }
  return age;
}

}  // namespace quorvel
