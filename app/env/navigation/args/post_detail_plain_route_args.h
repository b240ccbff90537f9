/*
 * Carries the arguments of PostDetailPlainRoute: the boxed post, the source it was reached from
 * and an optional comment id.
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

struct PostDetailPlainRouteArgs final {
  core::Field<core::BoxedValue<PostModel>> post;
  core::Field<std::optional<QString>> key;
  core::Field<std::optional<QString>> commentIdToScroll;
  // Not optional, while sourceId is: a source type can be given without an id.
  core::Field<QString> sourceType;
  core::Field<std::optional<QString>> sourceId;
  QUORVEL_ROUTE_ARGS(PostDetailPlainRouteArgs, post, key, commentIdToScroll, sourceType, sourceId)
};

}  // namespace quorvel
