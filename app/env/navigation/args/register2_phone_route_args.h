/*
 * Carries the optional arguments of Register2PhoneRoute.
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

struct Register2PhoneRouteArgs final {
  // Independent of channelCode: the struct allows either code, both or neither, and does not check
  // the combination.
  core::Field<std::optional<QString>> inviteCode;
  core::Field<std::optional<QString>> channelCode;
  core::Field<std::optional<QString>> key;
  QUORVEL_ROUTE_ARGS(Register2PhoneRouteArgs, inviteCode, channelCode, key)
};

}  // namespace quorvel
