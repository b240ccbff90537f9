/*
 * Holds the macro-generated definitions of the video watch event value.
 */
#include "data/models/video_watch_event_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(VideoWatchEventModel)

}  // namespace quorvel
