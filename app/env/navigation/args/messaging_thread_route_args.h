/*
 * Carries the arguments of MessagingThreadRoute.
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

struct MessagingThreadRouteArgs final {
  core::Field<std::optional<QString>> key;
  // Has no default here, unlike the optional key, so callers should supply the id of the thread.
  core::Field<QString> threadId;
  QUORVEL_ROUTE_ARGS(MessagingThreadRouteArgs, key, threadId)
};

}  // namespace quorvel
