/*
 * Holds the macro-generated definitions of the post video value.
 */
#include "data/models/video_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(VideoModel)

}  // namespace quorvel
