#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// News topics in the order the server gives them.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_NEWS_TOPICS_COLUMNS(C) \
  C(name, "name", Text, NotNull, nullptr, nullptr) \
  C(title, "title", Text, NotNull, "''", nullptr) \
  C(description, "description", Text, Null, nullptr, nullptr) \
  C(pinned, "pinned", Boolean, NotNull, "0", nullptr) \
  C(totalStories, "total_stories", Integer, NotNull, "0", nullptr) \
  C(latestPostAt, "latest_post_at", DateTime, Null, nullptr, nullptr) \
  C(position, "position", Integer, NotNull, "0", nullptr)

QUORVEL_DB_TABLE(NewsTopics, "news_topics", QUORVEL_NEWS_TOPICS_COLUMNS, "name")

}  // namespace quorvel
