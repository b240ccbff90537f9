/*
 * Reads a region's summary: its story counts, active countries and latest story. The counts,
 * countries and story are worked out first because showMonth is derived from the counts and is not
 * read from the JSON. The country list and the latest story tolerate some unusable values that
 * would fail elsewhere.
 */
#include "data/models/region_summary_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(RegionSummaryModel)

RegionSummaryModel RegionSummaryModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "RegionSummaryModel";
  // Noted separately because an absent week count also reads as 0. With month 5, a sent week of 0
  // sets showMonth, while an absent or null week, or a week of 2, does not.
  const bool hasWeek = json.contains(QLatin1String("stories_this_week")) &&
                       !json.value(QLatin1String("stories_this_week")).isNull();
  const qint64 week = jsonread::integer(json, "stories_this_week", where);
  const qint64 month = jsonread::integer(json, "stories_this_month", where);
  QList<RegionModel> countries;
  const QJsonValue active = json.value(QLatin1String("active_countries"));
  if (!active.isUndefined() && !active.isNull()) {
    if (!active.isArray()) throw core::JsonError(QStringLiteral("RegionSummaryModel.active_countries: not a list"));
    for (const QJsonValue& entry : active.toArray()) {
      // Entries that are not objects are skipped, and so are countries without a name.
      if (!entry.isObject()) continue;
      RegionModel country = RegionModel::fromJson(entry.toObject());
      if (!country.name().isEmpty()) countries.append(std::move(country));
    }
  }
  std::optional<NewsStoryModel> latest;
  // Anything but an object, null included, means no latest story.
  if (const QJsonValue value = json.value(QLatin1String("latest")); value.isObject()) {
    latest = NewsStoryModel::fromJson(value.toObject());
  }
  return RegionSummaryModel{.name = jsonread::text(json, "name", where),
                            .slug = jsonread::text(json, "slug", where),
                            .live = jsonread::flag(json, "live", where),
                            .storiesThisWeek = week,
                            .storiesThisMonth = month,
                            .showMonth = hasWeek && week == 0 && month > 0,
                            .prayersRecent = jsonread::integer(json, "prayers_recent", where),
                            .praisesRecent = jsonread::integer(json, "praises_recent", where),
                            .activeCountries = countries,
                            .latest = latest};
}

}  // namespace quorvel
