#pragma once

#include "core/value/value.h"

#include <QDateTime>

#include <optional>

namespace quorvel {

// Why watching a video stopped; the stored and sent value is the name.
QUORVEL_ENUM(VideoWatchStoppedReason, closedPage, completed, skipped)

// One finished watch of a video, queued until it is sent. Durations are in
// milliseconds; the id is none until the event is stored.
struct VideoWatchEventModel final {
  core::Field<std::optional<qint64>> id;
  core::Field<QString> videoId;
  core::Field<qint64> durationWatched = 0;
  core::Field<qint64> videoDuration = 0;
  core::Field<QString> stoppedReasonString;
  core::Field<QDateTime> startedAt;
  core::Field<QDateTime> stoppedAt;
  core::Field<QString> deviceType;
  core::Field<QString> appVersion;

  QUORVEL_MODEL_DECL(VideoWatchEventModel, id, videoId, durationWatched, videoDuration, stoppedReasonString,
                     startedAt, stoppedAt, deviceType, appVersion)
};

}  // namespace quorvel
