/*
 * Copies the stored row of the registration draft into its model. Texts pass unchanged, so an
 * empty date of birth stays an empty text and does not become none.
 */
#include "data/models/new_user_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(NewUserModel)

NewUserModel NewUserModel::fromRow(const NewUsersTableData& row) {
  return NewUserModel{.id = row.id,
                      .firstName = row.firstName,
                      .secondName = row.secondName,
                      .dateOfBirth = row.dateOfBirth,
                      .locationAddress = row.locationAddress,
                      .locationCountry = row.locationCountry,
                      .locationId = row.locationId};
}

}  // namespace quorvel
