/*
 * Carries one route's arguments as typed fields; only key may be left empty, while the user's id
 * and both names are plain strings.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/router/boxed_value.h"
#include "core/value/value.h"
#include "env/navigation/route_model_types.h"

namespace quorvel {

struct UserInfoInvitesRouteArgs final {
  core::Field<std::optional<QString>> key;
  core::Field<QString> userId;
  core::Field<QString> userFirstName;
  core::Field<QString> userFullName;
  QUORVEL_ROUTE_ARGS(UserInfoInvitesRouteArgs, key, userId, userFirstName, userFullName)
};

}  // namespace quorvel
