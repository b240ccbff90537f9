/*
 * Carries the arguments of RegisterStep4Route: two name strings and an optional key.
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

struct RegisterStep4RouteArgs final {
  core::Field<std::optional<QString>> key;
  // Both names are plain strings, so a missing one cannot be marked as unset.
  core::Field<QString> firstName;
  core::Field<QString> secondName;
  QUORVEL_ROUTE_ARGS(RegisterStep4RouteArgs, key, firstName, secondName)
};

}  // namespace quorvel
