#pragma once

#include "data/database/tables/news_stories_table.h"
#include "data/database/tables/news_topics_table.h"
#include "data/models/news_story_model.h"
#include "data/models/news_topic_model.h"

namespace quorvel {

// The partial row of a story to cache. The reaction counts, the reaction
// flags and the viewed flag stay absent: a new row takes the defaults and an
// existing row keeps the state its linked post gave it.
NewsStoriesTableCompanion toNewsStoriesCompanion(const NewsStoryModel& story);

// The model of a cached story. Topic entries that are not objects are
// skipped; a metric that is not a number, or stored JSON that does not parse,
// fails with a core::JsonError.
NewsStoryModel newsStoryModelFromRow(const NewsStoriesTableData& row);
// The models of a list of rows, each stored topic list and metric map
// decoded once for all the rows that hold the same text.
QList<NewsStoryModel> newsStoryModelsFromRows(const QList<NewsStoriesTableData>& rows);

NewsTopicsTableCompanion toNewsTopicsCompanion(const NewsTopicModel& topic);
NewsTopicModel newsTopicModelFromRow(const NewsTopicsTableData& row);

}  // namespace quorvel
