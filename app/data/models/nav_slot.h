#pragma once

#include "core/value/value.h"

namespace quorvel {

// The dashboard's navigation slots. Text form "NavSlot.home".
QUORVEL_ENUM(NavSlot, home, discover, pray, videos, global)

}  // namespace quorvel
