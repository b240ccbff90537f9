/*
 * Supplies region entries from two sources: JSON objects sent by the server, and a fixed list of
 * continents. Both give the same name and slug pair, so callers can treat them alike.
 */
#include "data/models/region_option.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(RegionOption)

RegionOption RegionOption::fromJson(const QJsonObject& json) {
  constexpr const char* where = "RegionOption";
  return RegionOption{.name = jsonread::text(json, "name", where), .slug = jsonread::text(json, "slug", where)};
}

const QList<RegionOption>& RegionOption::builtIn() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and callers share one list.
  static const QList<RegionOption> continents{
      RegionOption{.name = QStringLiteral("Africa"), .slug = QStringLiteral("africa")},
      RegionOption{.name = QStringLiteral("Asia"), .slug = QStringLiteral("asia")},
      RegionOption{.name = QStringLiteral("Europe"), .slug = QStringLiteral("europe")},
      RegionOption{.name = QStringLiteral("North America"), .slug = QStringLiteral("north-america")},
      RegionOption{.name = QStringLiteral("South America"), .slug = QStringLiteral("south-america")},
      RegionOption{.name = QStringLiteral("Oceania"), .slug = QStringLiteral("oceania")},
  };
  return continents;
}

}  // namespace quorvel
