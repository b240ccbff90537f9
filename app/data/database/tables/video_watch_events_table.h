#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// The queue of video watch events waiting to be sent.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_VIDEO_WATCH_EVENTS_COLUMNS(C) \
  C(id, "id", Integer, NotNull, nullptr, "PRIMARY KEY AUTOINCREMENT") \
  C(videoId, "video_id", Text, NotNull, nullptr, nullptr) \
  C(durationWatched, "duration_watched", Integer, NotNull, nullptr, nullptr) \
  C(videoDuration, "video_duration", Integer, NotNull, nullptr, nullptr) \
  C(stoppedReasonString, "stopped_reason", Text, NotNull, nullptr, nullptr) \
  C(startedAt, "started_at", DateTime, NotNull, nullptr, nullptr) \
  C(stoppedAt, "stopped_at", DateTime, NotNull, nullptr, nullptr) \
  C(deviceType, "device_type", Text, NotNull, nullptr, nullptr) \
  C(appVersion, "app_version", Text, NotNull, nullptr, nullptr)

QUORVEL_DB_TABLE_INTEGER_KEY(VideoWatchEvents, "video_watch_events", QUORVEL_VIDEO_WATCH_EVENTS_COLUMNS, "id")

}  // namespace quorvel
