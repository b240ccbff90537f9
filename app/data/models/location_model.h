#pragma once

#include "core/value/value.h"

#include <QJsonObject>

#include <optional>

namespace quorvel {

// A place as the location search and the channel and profile pages use it.
struct LocationModel final {
  core::Field<std::optional<qint64>> id;
  core::Field<QString> address;
  core::Field<QString> country;

  // "id" a number (none when absent or null), "address" and "country" texts
  // (empty when absent or null); another kind fails.
  static LocationModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(LocationModel, id, address, country)
};

}  // namespace quorvel
