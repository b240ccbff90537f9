#pragma once

#include "core/net/connectivity.h"
#include "core/providers/providers.h"
#include "core/storage/secure_storage.h"
#include "env/version_info.h"

#include <memory>

namespace quorvel {

// The secure key-value store (kept alive).
extern const core::Provider<std::shared_ptr<core::SecureStorage>> secureStorageProvider;

// The network status facility (released when unwatched).
extern const core::Provider<std::shared_ptr<core::Connectivity>> connectivityProvider;

// The application's version name and build number.
extern const core::FutureProvider<PackageInfo> packageInfoLoaderProvider;
// The loaded package information; fails while the loader is loading or failed.
extern const core::Provider<PackageInfo> packageInfoProvider;

// Versions the API reports, set by the version interceptor (kept alive).
extern const core::StateProvider<VersionInfo> versionInfoProvider;

// The theme the member chose: light, dark or following the system.
enum class AppThemeMode { light, dark, system };
class AppThemeModeNotifier final : public core::AsyncNotifier<AppThemeMode> {
 public:
  QCoro::Task<AppThemeMode> build() override;
  // Shows the mode at once, then stores its name under `theme_mode`.
  QCoro::Task<void> setThemeMode(AppThemeMode mode);
};
extern const core::AsyncNotifierProvider<AppThemeModeNotifier> appThemeModeProvider;
// Reads the stored `theme_mode` text: exactly "light" or "dark", else system.
AppThemeMode themeModeFromStored(const std::optional<QString>& stored);

}  // namespace quorvel
