/*
 * Carries the arguments of PostShareChannelRoute: a boxed post type and a callback that receives a
 * channel.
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

struct PostShareChannelRouteArgs final {
  core::Field<std::optional<QString>> key;
  core::Field<core::BoxedValue<PostType>> postType;
  // The channel arrives by const reference; copy it to keep it after the call.
  core::Field<std::function<void(const ChannelModel&)>> onChannelSelected;
  QUORVEL_ROUTE_ARGS(PostShareChannelRouteArgs, key, postType, onChannelSelected)
};

}  // namespace quorvel
