#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Which story stands at which position of which news feed.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_NEWS_FEED_INDEXES_COLUMNS(C) \
  C(feedKey, "feed_key", Text, NotNull, nullptr, nullptr) \
  C(storyId, "story_id", Text, NotNull, nullptr, "REFERENCES news_stories (id) ON DELETE CASCADE") \
  C(position, "position", Integer, NotNull, "0", nullptr)

QUORVEL_DB_TABLE(NewsFeedIndexes, "news_feed_indexes", QUORVEL_NEWS_FEED_INDEXES_COLUMNS, "feed_key", "position")

}  // namespace quorvel
