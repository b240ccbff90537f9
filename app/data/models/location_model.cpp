#include "data/models/location_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(LocationModel)

LocationModel LocationModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "LocationModel";
  return LocationModel{.id = jsonread::optionalInteger(json, "id", where),
                       .address = jsonread::text(json, "address", where),
                       .country = jsonread::text(json, "country", where)};
}

}  // namespace quorvel
