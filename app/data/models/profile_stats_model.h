#pragma once

#include "core/value/value.h"

namespace quorvel {

// A member's post counts by type, as the texts the server sends; "0" when a
// count is absent or null.
struct ProfileStatsModel final {
  core::Field<QString> postCount = QStringLiteral("0");
  core::Field<QString> prayerCount = QStringLiteral("0");
  core::Field<QString> praiseCount = QStringLiteral("0");
  core::Field<QString> obedienceCount = QStringLiteral("0");
  core::Field<QString> salvationCount = QStringLiteral("0");
  core::Field<QString> baptismCount = QStringLiteral("0");

  QUORVEL_MODEL(ProfileStatsModel, postCount, prayerCount, praiseCount, obedienceCount, salvationCount, baptismCount)
};

}  // namespace quorvel
