/*
 * Provides device services and the settings that rest on them: secure storage, connectivity,
 * package information and the theme. The theme notifier reads its stored mode through
 * secureStorageProvider and writes changes back the same way. Package information passes from an
 * asynchronous loader to a provider that offers it as a plain value.
 */
#include "env/device_providers.h"

#include "core/storage/keychain_secure_storage.h"

namespace quorvel {

const core::Provider<std::shared_ptr<core::SecureStorage>> secureStorageProvider(
    QStringLiteral("secureStorageProvider"),
    [](const core::Ref&) -> std::shared_ptr<core::SecureStorage> {
      return std::make_shared<core::KeychainSecureStorage>(QStringLiteral("Quorvel"));
    },
    {.keepAlive = true});

const core::Provider<std::shared_ptr<core::Connectivity>> connectivityProvider(
    QStringLiteral("connectivityProvider"),
    [](const core::Ref&) -> std::shared_ptr<core::Connectivity> {
      return std::make_shared<core::SystemConnectivity>();
    });

const core::FutureProvider<PackageInfo> packageInfoLoaderProvider(
    QStringLiteral("packageInfoLoaderProvider"), [](core::Ref) -> QCoro::Task<PackageInfo> {
      co_return PackageInfo{.version = QStringLiteral(QUORVEL_VERSION_NAME),
                            .buildNumber = QString::number(QUORVEL_BUILD_NUMBER)};
    });

const core::Provider<PackageInfo> packageInfoProvider(
    QStringLiteral("packageInfoProvider"),
    [](const core::Ref& ref) {
      // Watching, not just reading, the loader makes this provider build again when loading ends,
      // replacing the earlier failure.
      const auto loaded = ref.watch(packageInfoLoaderProvider);
      // value() rethrows the loader's error and fails while it is loading.
      return loaded.value();
    },
    {.retry = false});

const core::StateProvider<VersionInfo> versionInfoProvider =
    core::stateProvider(QStringLiteral("versionInfoProvider"), VersionInfo{}, {.keepAlive = true});

// The match is case-sensitive: "Light", a missing value and "system" itself all give the system
// mode.
AppThemeMode themeModeFromStored(const std::optional<QString>& stored) {
  if (stored == QStringLiteral("light")) return AppThemeMode::light;
  if (stored == QStringLiteral("dark")) return AppThemeMode::dark;
  return AppThemeMode::system;
}

QCoro::Task<AppThemeMode> AppThemeModeNotifier::build() {
  const auto storage = ref().read(secureStorageProvider);
  co_return themeModeFromStored(co_await storage->read(QStringLiteral("theme_mode")));
}

QCoro::Task<void> AppThemeModeNotifier::setThemeMode(AppThemeMode mode) {
  // Set before the write so the display does not wait for storage. If the write fails, the error
  // reaches whoever awaits the task, and the new mode stays shown.
  setData(mode);
  // These names must match the ones themeModeFromStored accepts, or the choice would come back as
  // system at the next build.
  const QString name = mode == AppThemeMode::light  ? QStringLiteral("light")
                       : mode == AppThemeMode::dark ? QStringLiteral("dark")
                                                    : QStringLiteral("system");
  co_await ref().read(secureStorageProvider)->write(QStringLiteral("theme_mode"), name);
}

const core::AsyncNotifierProvider<AppThemeModeNotifier> appThemeModeProvider(
    QStringLiteral("appThemeModeProvider"), {.keepAlive = true});

}  // namespace quorvel
