/*
 * Carries the arguments of ChannelEditRoute, with the channel as a boxed model.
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

struct ChannelEditRouteArgs final {
  core::Field<std::optional<QString>> key;
  core::Field<core::BoxedValue<ChannelModel>> channel;
  // Unset is distinct from 0, which asks for a particular tab.
  core::Field<std::optional<int>> tabIndex;
  QUORVEL_ROUTE_ARGS(ChannelEditRouteArgs, key, channel, tabIndex)
};

}  // namespace quorvel
