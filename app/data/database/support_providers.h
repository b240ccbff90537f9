#pragma once

#include "core/providers/providers.h"

namespace quorvel {

// Whether the reels screen still shows its swipe hint: true while the config
// row "swipeHintOverlayShown" does not exist, whatever its value.
extern const core::StreamProvider<bool> swipeHintShowProvider;

}  // namespace quorvel
