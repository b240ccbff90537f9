#pragma once

#include "core/db/sqlite_connection.h"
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

// The stories a query selects, read straight from its stepped statement into
// models, by the same rules as newsStoryModelFromRow. `sql` selects the
// columns that newsStoryColumns() names, in that order (joined queries
// prefix them with the table), from the first result column on.
QList<NewsStoryModel> selectNewsStoryModels(core::db::SqliteConnection& connection, const QString& sql,
                                            const QVariantList& params);
// "id, headline, ...": the columns of a story's model, each prefixed with
// `table` and a dot when a table is given.
QString newsStoryColumns(const QString& table = {});

NewsTopicsTableCompanion toNewsTopicsCompanion(const NewsTopicModel& topic);
NewsTopicModel newsTopicModelFromRow(const NewsTopicsTableData& row);

}  // namespace quorvel
