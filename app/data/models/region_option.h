#pragma once

#include "core/value/value.h"

#include <QJsonObject>
#include <QList>

namespace quorvel {

// One entry of the region filter and one region of the summaries.
struct RegionOption final {
  core::Field<QString> name;
  core::Field<QString> slug;

  // Absent or null keys give the empty text; a value of another kind fails.
  static RegionOption fromJson(const QJsonObject& json);
  // The six continents used whenever the server names no region.
  static const QList<RegionOption>& builtIn();

  QUORVEL_MODEL_DECL(RegionOption, name, slug)
};

}  // namespace quorvel
