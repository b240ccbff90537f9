/*
 * Carries the arguments of ThreadRoute: a thread id and two flags that are off by default.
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

struct ThreadRouteArgs final {
  core::Field<QString> threadId;
  // Declared after threadId and before isChatWithSupport, the order designated initialisers have
  // to follow.
  core::Field<bool> isBackButton = false;
  core::Field<bool> isChatWithSupport = false;
  core::Field<std::optional<QString>> key;
  QUORVEL_ROUTE_ARGS(ThreadRouteArgs, threadId, isBackButton, isChatWithSupport, key)
};

}  // namespace quorvel
