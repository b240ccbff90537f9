#pragma once

#include "core/value/value.h"

#include <optional>

namespace quorvel {

// What the API reports of versions: the lowest build it accepts and the
// newest build there is; absent until a response carries them.
struct VersionInfo final {
  core::Field<std::optional<int>> apiVersion;
  core::Field<std::optional<int>> latestVersion;

  QUORVEL_MODEL(VersionInfo, apiVersion, latestVersion)
};

// The application's own version name and build number.
struct PackageInfo final {
  core::Field<QString> version;
  core::Field<QString> buildNumber;

  QUORVEL_MODEL(PackageInfo, version, buildNumber)
};

}  // namespace quorvel
