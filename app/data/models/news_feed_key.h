#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The key the stories of one list are cached under: "all" or "topic:" plus
// the topic name, followed by "|region:" plus the slug when a region is
// given. An empty name or slug is used as it stands; no value means all.
QString feedKeyOf(const std::optional<QString>& regionSlug, const std::optional<QString>& topicName);

// The key of the prayer queue's list.
inline QString prayersFeedKey() { return QStringLiteral("prayers"); }

}  // namespace quorvel
