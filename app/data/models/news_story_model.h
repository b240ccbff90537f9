#pragma once

#include "data/models/news_topic_ref_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <optional>

namespace quorvel {

// One news story. The reaction state and the viewed flag come from the
// story's linked post, never from the story object of the server.
struct NewsStoryModel final {
  core::Field<QString> id;
  core::Field<QString> headline;
  core::Field<QString> summary;
  core::Field<std::optional<QString>> region;
  core::Field<std::optional<QString>> regionIso;
  core::Field<bool> regionUndisclosed = false;
  core::Field<std::optional<QDateTime>> postCreatedAt;
  core::Field<std::optional<QString>> postId;
  core::Field<qint64> likeCount = 0;
  core::Field<qint64> prayerCount = 0;
  core::Field<qint64> praiseCount = 0;
  core::Field<bool> isLiked = false;
  core::Field<bool> isPrayed = false;
  core::Field<bool> isPraised = false;
  core::Field<bool> isViewed = false;
  core::Field<std::optional<QString>> channel;
  core::Field<QList<NewsTopicRefModel>> topics;
  core::Field<std::optional<QString>> coverImageUrl;
  core::Field<std::optional<QString>> coverObjectPosition;
  core::Field<bool> coverFacesAltered = false;
  core::Field<std::optional<double>> coverBrightness;
  core::Field<QMap<QString, qint64>> metrics;

  // The supporter API's form: the cover and the reaction counts nested, the
  // metrics kept only for positive numbers, topics that are not objects skipped.
  static NewsStoryModel fromJson(const QJsonObject& json);
  // The flat written form.
  QJsonObject toJson() const;

  QUORVEL_MODEL_DECL(NewsStoryModel, id, headline, summary, region, regionIso, regionUndisclosed, postCreatedAt,
                     postId, likeCount, prayerCount, praiseCount, isLiked, isPrayed, isPraised, isViewed, channel,
                     topics, coverImageUrl, coverObjectPosition, coverFacesAltered, coverBrightness, metrics)
};

}  // namespace quorvel
