/*
 * Carries the arguments of ReportStep2Route: what is reported, by id and kind, and the chosen
 * reason.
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

struct ReportStep2RouteArgs final {
  // The id is a bare string; reportableType tells what kind of object it refers to.
  core::Field<QString> id;
  core::Field<core::BoxedValue<ReportableType>> reportableType;
  core::Field<core::BoxedValue<ReportReason>> reportTypeEntry;
  core::Field<std::optional<QString>> key;
  QUORVEL_ROUTE_ARGS(ReportStep2RouteArgs, id, reportableType, reportTypeEntry, key)
};

}  // namespace quorvel
