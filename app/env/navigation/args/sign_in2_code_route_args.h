/*
 * Carries the arguments of SignIn2CodeRoute, with the phone number and country code in separate
 * fields.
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

struct SignIn2CodeRouteArgs final {
  core::Field<std::optional<QString>> key;
  // Same pair as in Register3CodeRouteArgs, without the invite and channel codes.
  core::Field<QString> phoneNumber;
  core::Field<QString> countryCode;
  QUORVEL_ROUTE_ARGS(SignIn2CodeRouteArgs, key, phoneNumber, countryCode)
};

}  // namespace quorvel
