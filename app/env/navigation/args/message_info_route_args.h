/*
 * Carries the arguments of MessageInfoRoute, holding the message as a boxed model so that the
 * receiver gets its content and not merely an id.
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

struct MessageInfoRouteArgs final {
  core::Field<core::BoxedValue<MessageModel>> message;
  core::Field<std::optional<QString>> key;
  QUORVEL_ROUTE_ARGS(MessageInfoRouteArgs, message, key)
};

}  // namespace quorvel
