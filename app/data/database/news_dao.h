#pragma once

#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of news stories, topics and news feeds.
class NewsDao : public DatabaseAccessor {
 public:
  explicit NewsDao(AppDatabase& database);

  const NewsStoriesTable& newsStories() const;
  const NewsTopicsTable& newsTopics() const;
  const NewsFeedIndexesTable& newsFeedIndexes() const;
};

}  // namespace quorvel
