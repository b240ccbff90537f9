#pragma once

#include "core/value/value.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace quorvel {

// One topic of the topic list; the position is its place in the server's list.
struct NewsTopicModel final {
  core::Field<QString> name;
  core::Field<QString> title;
  core::Field<std::optional<QString>> description;
  core::Field<bool> pinned = false;
  core::Field<qint64> totalStories = 0;
  core::Field<std::optional<QDateTime>> latestPostAt;
  core::Field<qint64> position = 0;

  // One topic object of the server's list (its story count under
  // "story_count"); the position is given, not read.
  static NewsTopicModel fromJson(const QJsonObject& json, qint64 position);
  // The topics of a server list: entries that are not objects are skipped and
  // not counted, so positions run 0, 1, 2, ... over the kept entries.
  static QList<NewsTopicModel> listFromJson(const QJsonArray& list);

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "totalStories", .key = "total_stories"},
  };

  QUORVEL_MODEL_DECL(NewsTopicModel, name, title, description, pinned, totalStories, latestPostAt, position)
};

}  // namespace quorvel
