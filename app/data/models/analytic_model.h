#pragma once

#include "core/value/value.h"

namespace quorvel {

// One recorded action of a member's activity history: what happened and when
// (ISO 8601 text as the server sent it), both "" when absent.
struct AnalyticModel final {
  core::Field<QString> description;
  core::Field<QString> createdAt;

  QUORVEL_MODEL(AnalyticModel, description, createdAt)
};

}  // namespace quorvel
