/*
 * Declares cached stories, which news_feed_indexes places into feeds by id. Each reaction takes
 * two independent columns, a count and a flag, so code that records a like must write both, for
 * example like_count 4 to 5 and is_liked 0 to 1. Topics and metrics default to '[]' and '{}', so a
 * row inserted without them still holds valid JSON.
 */
#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Cached news stories with the local state of their reactions.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_NEWS_STORIES_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(headline, "headline", Text, NotNull, "''", nullptr) \
  C(summary, "summary", Text, NotNull, "''", nullptr) \
  C(region, "region", Text, Null, nullptr, nullptr) \
  C(regionIso, "region_iso", Text, Null, nullptr, nullptr) \
  C(regionUndisclosed, "region_undisclosed", Boolean, NotNull, "0", nullptr) \
  C(postCreatedAt, "post_created_at", DateTime, Null, nullptr, nullptr) \
  C(postId, "post_id", Text, Null, nullptr, nullptr) \
  C(likeCount, "like_count", Integer, NotNull, "0", nullptr) \
  C(prayerCount, "prayer_count", Integer, NotNull, "0", nullptr) \
  C(praiseCount, "praise_count", Integer, NotNull, "0", nullptr) \
  C(isLiked, "is_liked", Boolean, NotNull, "0", nullptr) \
  C(isPrayed, "is_prayed", Boolean, NotNull, "0", nullptr) \
  C(isPraised, "is_praised", Boolean, NotNull, "0", nullptr) \
  C(isViewed, "is_viewed", Boolean, NotNull, "0", nullptr) \
  C(channel, "channel", Text, Null, nullptr, nullptr) \
  C(coverImageUrl, "cover_image_url", Text, Null, nullptr, nullptr) \
  C(coverObjectPosition, "cover_object_position", Text, Null, nullptr, nullptr) \
  C(coverFacesAltered, "cover_faces_altered", Boolean, NotNull, "0", nullptr) \
  C(coverBrightness, "cover_brightness", Real, Null, nullptr, nullptr) \
  C(topicsJson, "topics_json", Text, NotNull, "'[]'", nullptr) \
  C(metricsJson, "metrics_json", Text, NotNull, "'{}'", nullptr)

// Deleting a story also deletes its feed positions through their cascading reference, so
// refreshing one by delete and insert would drop it from its feeds. post_id has no reference and
// may name a post that is not cached.
QUORVEL_DB_TABLE(NewsStories, "news_stories", QUORVEL_NEWS_STORIES_COLUMNS, "id")

}  // namespace quorvel
