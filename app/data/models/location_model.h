#pragma once

#include "core/value/value.h"

#include <optional>

namespace quorvel {

// A place the server knows: offered by the location search and attached to
// channels, invitees and registrations.
struct LocationModel final {
  core::Field<std::optional<qint64>> id;
  core::Field<QString> address;
  core::Field<QString> country;

  QUORVEL_MODEL_DECL(LocationModel, id, address, country)
};

}  // namespace quorvel
