#pragma once

#include "core/value/value.h"

namespace quorvel {

// A profile's location as the profile editor handles it.
struct ProfileLocation final {
  core::Field<qint64> id = 0;
  core::Field<QString> address;
  core::Field<QString> country;

  QUORVEL_MODEL(ProfileLocation, id, address, country)
};

}  // namespace quorvel
