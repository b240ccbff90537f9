#pragma once

#include "core/value/value.h"
#include "data/models/permission.h"

#include <QStringList>

namespace quorvel {

// The signed-in user as the server describes it.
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

  QUORVEL_MODEL_DECL(UserModel, id, firstName, lastName, fullName, permissions, roles)
};

}  // namespace quorvel
