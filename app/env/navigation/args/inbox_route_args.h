/*
 * Carries the optional arguments of InboxRoute; each field can be left out.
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

struct InboxRouteArgs final {
  core::Field<std::optional<QString>> key;
  // False unless the caller sets it, so ordinary navigation needs no struct.
  core::Field<bool> isFromNotification = false;
  QUORVEL_ROUTE_ARGS(InboxRouteArgs, key, isFromNotification)
};

}  // namespace quorvel
