/*
 * Carries the arguments of PostReactionRoute: the boxed post and the starting tab.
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

struct PostReactionRouteArgs final {
  core::Field<core::BoxedValue<PostModel>> post;
  core::Field<std::optional<QString>> key;
  // A plain int, so leaving it out equals passing 0.
  core::Field<int> initialTab = 0;
  QUORVEL_ROUTE_ARGS(PostReactionRouteArgs, post, key, initialTab)
};

}  // namespace quorvel
