/*
 * Carries the arguments of ProfileViewRoute.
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

struct ProfileViewRouteArgs final {
  // Names the user by id, so the receiver has to obtain the profile data itself.
  core::Field<QString> userId;
  core::Field<std::optional<QString>> key;
  QUORVEL_ROUTE_ARGS(ProfileViewRouteArgs, userId, key)
};

}  // namespace quorvel
