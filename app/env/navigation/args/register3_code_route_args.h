/*
 * Carries the arguments of Register3CodeRoute: phone number and country code as separate strings,
 * plus two optional codes.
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

struct Register3CodeRouteArgs final {
  core::Field<std::optional<QString>> key;
  core::Field<QString> phoneNumber;
  core::Field<QString> countryCode;
  // Same type as in Register2PhoneRouteArgs, so an unset code can be passed on as unset.
  core::Field<std::optional<QString>> inviteCode;
  core::Field<std::optional<QString>> channelCode;
  QUORVEL_ROUTE_ARGS(Register3CodeRouteArgs, key, phoneNumber, countryCode, inviteCode, channelCode)
};

}  // namespace quorvel
