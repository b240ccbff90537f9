#pragma once

#include "core/value/value.h"

#include <QJsonObject>

#include <optional>

namespace quorvel {

// One country that is active in a region.
struct RegionModel final {
  core::Field<QString> name;
  core::Field<std::optional<QString>> iso;

  static RegionModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(RegionModel, name, iso)
};

}  // namespace quorvel
