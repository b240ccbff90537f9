/*
 * Reads topics from the server's list. listFromJson hands each object to fromJson together with
 * its place; nothing is caught on the way, so one topic that fails ends the whole list.
 */
#include "data/models/news_topic_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(NewsTopicModel)

NewsTopicModel NewsTopicModel::fromJson(const QJsonObject& json, qint64 position) {
  constexpr const char* where = "NewsTopicModel";
  // A text that is not a date gives none; a value that is not text fails.
  std::optional<QDateTime> latestPostAt;
  if (const std::optional<QString> text = jsonread::optionalText(json, "latest_post_at", where)) {
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // An invalid QDateTime would otherwise be stored as if a date were present.
    if (parsed.isValid()) latestPostAt = parsed;
  }
  // Reads the count from "story_count", whereas the JSON rule in the header names the key
  // "total_stories" for the same field.
  return NewsTopicModel{.name = jsonread::text(json, "name", where),
                        .title = jsonread::text(json, "title", where),
                        .description = jsonread::optionalText(json, "description", where),
                        .pinned = jsonread::flag(json, "pinned", where),
                        .totalStories = jsonread::integer(json, "story_count", where),
                        .latestPostAt = latestPostAt,
                        .position = position};
}

QList<NewsTopicModel> NewsTopicModel::listFromJson(const QJsonArray& list) {
  QList<NewsTopicModel> topics;
  for (const QJsonValue& entry : list) {
    // The size is taken before the append, so it equals the number of topics kept so far: object,
    // 5, object gives positions 0 and 1.
    if (entry.isObject()) topics.append(fromJson(entry.toObject(), topics.size()));
  }
  return topics;
}

}  // namespace quorvel
