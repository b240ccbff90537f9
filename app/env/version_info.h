#pragma once

#include "core/value/value.h"

#include <optional>

namespace quorvel {

// What the API reports of versions: the lowest build it accepts and the
// newest build there is; absent until a response carries them. It has no
// value equality on purpose: every core API response stores a new one and
// reaches the listeners of versionInfoProvider, also when the versions are
// unchanged (the optional-update check runs after every response).
struct VersionInfo final {
  core::Field<std::optional<int>> apiVersion;
  core::Field<std::optional<int>> latestVersion;

  QString toString() const {
    const auto text = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    return QStringLiteral("VersionInfo(apiVersion: %1, latestVersion: %2)")
        .arg(text(apiVersion()), text(latestVersion()));
  }
};

// The application's own version name and build number.
struct PackageInfo final {
  core::Field<QString> version;
  core::Field<QString> buildNumber;

  QUORVEL_MODEL(PackageInfo, version, buildNumber)
};

}  // namespace quorvel
