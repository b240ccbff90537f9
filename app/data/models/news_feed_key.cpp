/*
 * Joins topic and region into one cache key, such as "topic:health|region:kenya" or
 * "all|region:kenya".
 */
#include "data/models/news_feed_key.h"

namespace quorvel {

QString feedKeyOf(const std::optional<QString>& regionSlug, const std::optional<QString>& topicName) {
  QString key = topicName ? QStringLiteral("topic:") + *topicName : QStringLiteral("all");
  if (regionSlug) key += QStringLiteral("|region:") + *regionSlug;
  return key;
}

}  // namespace quorvel
