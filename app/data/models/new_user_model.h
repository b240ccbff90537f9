#pragma once

#include "core/value/value.h"
#include "data/database/tables/new_users_table.h"

#include <optional>

namespace quorvel {

// The registration draft: what a new member entered on the registration
// steps, kept as the one row of `new_users` until the registration completes.
struct NewUserModel final {
  core::Field<qint64> id;
  core::Field<std::optional<QString>> firstName;
  core::Field<std::optional<QString>> secondName;
  // "yyyy-MM-dd", or the empty text while none is chosen.
  core::Field<std::optional<QString>> dateOfBirth;
  core::Field<std::optional<QString>> locationAddress;
  core::Field<std::optional<QString>> locationCountry;
  // The location's id as decimal text.
  core::Field<std::optional<QString>> locationId;

  static NewUserModel fromRow(const NewUsersTableData& row);

  QUORVEL_MODEL_DECL(NewUserModel, id, firstName, secondName, dateOfBirth, locationAddress, locationCountry,
                     locationId)
};

}  // namespace quorvel
