/*
 * Reads a news story from the server's JSON and writes it in a different, flat form. fromJson
 * takes the cover and the reaction counts from nested objects, while toJson puts them at the top
 * level under keys such as "cover_image_url" and "prayer_count". The two are therefore not
 * inverses: reading the written form with fromJson would lose the cover, the counts and the
 * reaction and viewed flags.
 */
#include "data/models/news_story_model.h"

#include <QJsonArray>
#include <cmath>

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(NewsStoryModel)

namespace {
constexpr const char* kWhere = "NewsStoryModel";

// An object, or an empty one when absent or null; another kind fails.
QJsonObject objectOrEmpty(const QJsonObject& json, const char* key) {
  // A missing object then reads like one without keys, so the cover and reaction fields need no
  // branch of their own.
  return jsonread::optionalObject(json, key, kWhere).value_or(QJsonObject());
}

// A default QJsonValue is null, so an absent text is written as null and its key stays in the
// output.
QJsonValue orNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }
}  // namespace

NewsStoryModel NewsStoryModel::fromJson(const QJsonObject& json) {
  const QJsonObject cover = objectOrEmpty(json, "cover");
  const QJsonObject reactions = objectOrEmpty(json, "reactions");

  // Present only when it is text; a text that is not a date gives none.
  std::optional<QDateTime> postCreatedAt;
  if (const std::optional<QString> text = jsonread::optionalText(json, "post_created_at", kWhere)) {
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // Without this test an invalid QDateTime would be stored and pass for a present date.
    if (parsed.isValid()) postCreatedAt = parsed;
  }

  QList<NewsTopicRefModel> topics;
  const QJsonValue topicsJson = json.value(QLatin1String("topics"));
  // Undefined means the key is missing. Like null it leaves the list empty, while any other kind
  // that is not a list fails.
  if (!topicsJson.isUndefined() && !topicsJson.isNull()) {
    if (!topicsJson.isArray()) throw core::JsonError(QStringLiteral("NewsStoryModel.topics: expected a list"));
    for (const QJsonValue& entry : topicsJson.toArray()) {
      // Only entries of another kind are passed over; an error thrown while reading an entry that
      // is an object ends the reading of the whole story.
      if (entry.isObject()) topics.append(NewsTopicRefModel::fromJson(entry.toObject()));
    }
  }

  QMap<QString, qint64> metrics;
  const QJsonValue metricsJson = json.value(QLatin1String("metrics"));
  // More lenient than the topics: metrics that are not an object are ignored and do not fail the
  // story.
  if (metricsJson.isObject()) {
    const QJsonObject object = metricsJson.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (!it.value().isDouble()) continue;
      const double value = it.value().toDouble();
      // The range is tested before the cast, because converting a double that does not fit qint64
      // is undefined. Below 9.0e15, which is under 2^53, whole numbers are also exact in a double.
      // 12.7 is kept as 12, while -3 is dropped.
      if (std::isfinite(value) && value > 0 && value < 9.0e15) metrics.insert(it.key(), qint64(std::trunc(value)));
    }
  }

  std::optional<double> brightness;
  const QJsonValue brightnessJson = cover.value(QLatin1String("brightness"));
  if (!brightnessJson.isUndefined() && !brightnessJson.isNull()) {
    // A number sent as text, such as "0.5", fails here; it is not converted.
    if (!brightnessJson.isDouble()) {
      throw core::JsonError(QStringLiteral("NewsStoryModel.cover.brightness: expected a number"));
    }
    brightness = brightnessJson.toDouble();
  }

  // The like count and the four flags start at 0 and false whatever the JSON holds; the caller has
  // to fill them from the linked post.
  return NewsStoryModel{
      .id = jsonread::requiredText(json, "id", kWhere),
      .headline = jsonread::text(json, "headline", kWhere),
      .summary = jsonread::text(json, "summary", kWhere),
      .region = jsonread::optionalText(json, "region", kWhere),
      .regionIso = jsonread::optionalText(json, "region_iso", kWhere),
      .regionUndisclosed = jsonread::flag(json, "region_undisclosed", kWhere),
      .postCreatedAt = postCreatedAt,
      .postId = jsonread::optionalText(json, "post_id", kWhere),
      .likeCount = 0,
      .prayerCount = jsonread::integer(reactions, "prayers", "NewsStoryModel.reactions"),
      .praiseCount = jsonread::integer(reactions, "praises", "NewsStoryModel.reactions"),
      .isLiked = false,
      .isPrayed = false,
      .isPraised = false,
      .isViewed = false,
      .channel = jsonread::optionalText(json, "channel", kWhere),
      .topics = topics,
      .coverImageUrl = jsonread::optionalText(cover, "url", "NewsStoryModel.cover"),
      .coverObjectPosition = jsonread::optionalText(cover, "object_position", "NewsStoryModel.cover"),
      .coverFacesAltered = jsonread::flag(cover, "faces_altered", "NewsStoryModel.cover"),
      .coverBrightness = brightness,
      .metrics = metrics,
  };
}

// Writes the like count and the flags as they stand, so this form also carries the state that
// fromJson never reads.
QJsonObject NewsStoryModel::toJson() const {
  QJsonArray topicList;
  for (const NewsTopicRefModel& topic : topics()) topicList.append(topic.toJson());
  QJsonObject metricMap;
  for (auto it = metrics().cbegin(); it != metrics().cend(); ++it) metricMap.insert(it.key(), it.value());
  return QJsonObject{
      {QStringLiteral("id"), id()},
      {QStringLiteral("headline"), headline()},
      {QStringLiteral("summary"), summary()},
      {QStringLiteral("region"), orNull(region())},
      {QStringLiteral("region_iso"), orNull(regionIso())},
      {QStringLiteral("region_undisclosed"), regionUndisclosed()},
      {QStringLiteral("post_created_at"),
       postCreatedAt() ? QJsonValue(postCreatedAt()->toString(Qt::ISODateWithMs)) : QJsonValue()},
      {QStringLiteral("post_id"), orNull(postId())},
      {QStringLiteral("like_count"), likeCount()},
      {QStringLiteral("prayer_count"), prayerCount()},
      {QStringLiteral("praise_count"), praiseCount()},
      {QStringLiteral("is_liked"), isLiked()},
      {QStringLiteral("is_prayed"), isPrayed()},
      {QStringLiteral("is_praised"), isPraised()},
      {QStringLiteral("is_viewed"), isViewed()},
      {QStringLiteral("channel"), orNull(channel())},
      {QStringLiteral("topics"), topicList},
      {QStringLiteral("cover_image_url"), orNull(coverImageUrl())},
      {QStringLiteral("cover_object_position"), orNull(coverObjectPosition())},
      {QStringLiteral("cover_faces_altered"), coverFacesAltered()},
      {QStringLiteral("cover_brightness"), coverBrightness() ? QJsonValue(*coverBrightness()) : QJsonValue()},
      {QStringLiteral("metrics"), metricMap},
  };
}

}  // namespace quorvel
