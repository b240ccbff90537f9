/*
 * Copies video watch events field by field between the model and the table's row types, one
 * function for each direction. Neither function checks or converts a value. The id travels only
 * from row to model, so an event that was stored and read back carries its row's id.
 */
#include "data/database/video_watch_event_row_conversions.h"

namespace quorvel {

// The event's own id is dropped here. A designated initializer that is left out falls back to the
// member's default without an error, so a new column has to be added by hand in both functions.
VideoWatchEventsTableCompanion toVideoWatchEventsCompanion(const VideoWatchEventModel& event) {
  return VideoWatchEventsTableCompanion{.videoId = event.videoId(),
                                        .durationWatched = event.durationWatched(),
                                        .videoDuration = event.videoDuration(),
                                        .stoppedReasonString = event.stoppedReasonString(),
                                        .startedAt = event.startedAt(),
                                        .stoppedAt = event.stoppedAt(),
                                        .deviceType = event.deviceType(),
                                        .appVersion = event.appVersion()};
}

VideoWatchEventModel videoWatchEventModelFromRow(const VideoWatchEventsTableData& row) {
  return VideoWatchEventModel{.id = row.id,
                              .videoId = row.videoId,
                              .durationWatched = row.durationWatched,
                              .videoDuration = row.videoDuration,
                              .stoppedReasonString = row.stoppedReasonString,
                              .startedAt = row.startedAt,
                              .stoppedAt = row.stoppedAt,
                              .deviceType = row.deviceType,
                              .appVersion = row.appVersion};
}

}  // namespace quorvel
