/*
 * Carries the optional arguments of ReelsRoute; each field can be left out.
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

struct ReelsRouteArgs final {
  core::Field<std::optional<QString>> key;
  // Defaults to 0, so an omitted index and an explicit 0 look alike.
  core::Field<int> initialIndex = 0;
  core::Field<std::optional<QString>> heroTag;
  QUORVEL_ROUTE_ARGS(ReelsRouteArgs, key, initialIndex, heroTag)
};

}  // namespace quorvel
