#pragma once

#include "core/value/value.h"

namespace quorvel {

// The signed-in member's invite quota. A member may invite while used < total.
struct InviteModel final {
  core::Field<int> total = 4;
  core::Field<int> used = 0;
  core::Field<bool> canSkip = false;

  QUORVEL_MODEL_DECL(InviteModel, total, used, canSkip)
};

}  // namespace quorvel
