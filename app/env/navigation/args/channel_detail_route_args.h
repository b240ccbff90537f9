/*
 * Carries the arguments of ChannelDetailRoute, naming the channel by id rather than by model.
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

struct ChannelDetailRouteArgs final {
  core::Field<std::optional<QString>> key;
  core::Field<QString> channelId;
  // Lists each field in declaration order.
  QUORVEL_ROUTE_ARGS(ChannelDetailRouteArgs, key, channelId)
};

}  // namespace quorvel
