/*
 * Copies the signed-in user field by field between the model and its cached table row. A new field
 * has to be added in both directions, or it is lost on the way through the cache.
 */
#include "data/models/user_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(UserModel)

UsersTableCompanion UserModel::toUsersCompanion() const {
  return UsersTableCompanion{.id = id(),
                             .firstName = firstName(),
                             .lastName = lastName(),
                             .fullName = fullName(),
                             .permissions = permissions(),
                             .roles = roles()};
}

UserModel UserModel::fromRow(const UsersTableData& row) {
  return UserModel{.id = row.id,
                   .firstName = row.firstName,
                   .lastName = row.lastName,
                   .fullName = row.fullName,
                   .permissions = row.permissions,
                   .roles = row.roles};
}

std::optional<UserModel> firstUserModelOrNull(const QList<UsersTableData>& rows) {
  // QList::first() must not be called on an empty list, so this check comes first.
  if (rows.isEmpty()) return std::nullopt;
  return UserModel::fromRow(rows.first());
}

}  // namespace quorvel
