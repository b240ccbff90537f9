/*
 * Reads the short topic reference inside a story, leaving the handling of absent and wrong values
 * to jsonread::text.
 */
#include "data/models/news_topic_ref_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(NewsTopicRefModel)

NewsTopicRefModel NewsTopicRefModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "NewsTopicRefModel";
  return NewsTopicRefModel{.name = jsonread::text(json, "name", where), .title = jsonread::text(json, "title", where)};
}

}  // namespace quorvel
