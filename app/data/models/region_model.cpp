/*
 * Reads a country from JSON; a missing name becomes empty text, while a missing iso stays none.
 */
#include "data/models/region_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(RegionModel)

RegionModel RegionModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "RegionModel";
  return RegionModel{.name = jsonread::text(json, "name", where), .iso = jsonread::optionalText(json, "iso", where)};
}

}  // namespace quorvel
