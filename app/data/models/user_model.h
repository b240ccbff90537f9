#pragma once

#include "core/value/value.h"
#include "data/database/tables/users_table.h"
#include "data/models/permission.h"

#include <QStringList>

#include <optional>

namespace quorvel {

// The signed-in user as the server describes it, cached as the one row of the
// `users` table.
struct UserModel final {
  core::Field<QString> id;
  core::Field<QString> firstName;
  core::Field<QString> lastName;
  core::Field<QString> fullName;
  core::Field<QStringList> permissions;
  core::Field<QStringList> roles;

  static constexpr std::array jsonRules{core::JsonRule{.field = "id", .required = true}};

  bool hasPermission(Permission permission) const {
    return permissions().contains(core::enumValueName(permission));
  }

  // All six columns present.
  UsersTableCompanion toUsersCompanion() const;
  static UserModel fromRow(const UsersTableData& row);

  QUORVEL_MODEL_DECL(UserModel, id, firstName, lastName, fullName, permissions, roles)
};

// None for no rows, else the user of the first row.
std::optional<UserModel> firstUserModelOrNull(const QList<UsersTableData>& rows);

}  // namespace quorvel
