#pragma once

#include "data/models/news_story_model.h"
#include "data/models/region_model.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace quorvel {

// The summary of one region for the world map and the region cards, as the
// server sends it or as it is computed from cached stories. It has no
// written form.
struct RegionSummaryModel final {
  core::Field<QString> name;
  core::Field<QString> slug;
  // A story of the region is under 24 hours old.
  core::Field<bool> live = false;
  core::Field<qint64> storiesThisWeek = 0;
  core::Field<qint64> storiesThisMonth = 0;
  // Derived: no story this week but some this month. A summary of the server
  // without "stories_this_week" never shows the month figure.
  core::Field<bool> showMonth = false;
  core::Field<qint64> prayersRecent = 0;
  core::Field<qint64> praisesRecent = 0;
  core::Field<QList<RegionModel>> activeCountries;
  core::Field<std::optional<NewsStoryModel>> latest;

  // Countries that are not objects are skipped and those without a name
  // dropped; "latest" is read with the story rules when it is an object.
  static RegionSummaryModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(RegionSummaryModel, name, slug, live, storiesThisWeek, storiesThisMonth, showMonth,
                     prayersRecent, praisesRecent, activeCountries, latest)
};

}  // namespace quorvel
