#pragma once

#include "core/value/value.h"

namespace quorvel {

// The reaction on a story's linked post; the name is the analytics parameter
// "reaction". Text form "NewsReactionType.prayer".
QUORVEL_ENUM(NewsReactionType, like, prayer, praise)

// The state of the regions overview. Text form "WorldSectionState.ready".
QUORVEL_ENUM(WorldSectionState, skeleton, error, ready)

}  // namespace quorvel
