/*
 * Carries the arguments of ChannelInviteRoute: the boxed channel model and an optional key.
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

struct ChannelInviteRouteArgs final {
  // Declared first, so it precedes key in a designated initialiser.
  core::Field<core::BoxedValue<ChannelModel>> channel;
  core::Field<std::optional<QString>> key;
  QUORVEL_ROUTE_ARGS(ChannelInviteRouteArgs, channel, key)
};

}  // namespace quorvel
