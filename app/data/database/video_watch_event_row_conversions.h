#pragma once

#include "data/database/tables/video_watch_events_table.h"
#include "data/models/video_watch_event_model.h"

namespace quorvel {

// The partial row of an event to queue: every column but the id, which the
// table assigns.
VideoWatchEventsTableCompanion toVideoWatchEventsCompanion(const VideoWatchEventModel& event);

// The model of a queued event, every column copied.
VideoWatchEventModel videoWatchEventModelFromRow(const VideoWatchEventsTableData& row);

}  // namespace quorvel
