/*
 * Checks the shell's providers in bare containers: their starting values, how long their state
 * lives, how families are keyed, and how package info and theme mode are loaded. Lifetime tests
 * change state through a notifier, drop or hold a subscription, let the event loop run and then
 * look at the state again. Where time matters, a fake clock replaces the real one before the
 * provider is used, so hours pass without waiting.
 */
#include "core/async/fake_clock.h"
#include "core/storage/memory_secure_storage.h"
#include "env/app_state_providers.h"
#include "env/device_providers.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::core;

namespace {
// Released state is disposed of through the event loop, not at once, so several rounds let
// follow-up events run too. Without this, checks after a release could still see the old state.
void settleShell() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

template <class T>
T await(QCoro::Task<T> task) {
  return QCoro::waitFor(std::move(task));
}
}  // namespace

TEST(ShellProviders, InitialValues) {
  ProviderContainer container;
  EXPECT_EQ(container.read(deviceSizeProvider), QSizeF(0, 0));
  EXPECT_EQ(container.read(versionInfoProvider).apiVersion(), std::nullopt);
  EXPECT_EQ(container.read(versionInfoProvider).latestVersion(), std::nullopt);
  EXPECT_FALSE(container.read(versionInfoProvider).apiVersion().has_value());
  EXPECT_TRUE(container.read(topBarVisibleProvider));
  EXPECT_FALSE(container.read(maintenanceProvider));
  EXPECT_FALSE(container.read(deviceLocaleProvider).has_value());
  EXPECT_EQ(container.read(countProvider(QStringLiteral("post_actions_1"))), 0);
}

// Neither provider has a listener. The maintenance flag keeps its value, while the backdrop flag
// is released and reads false again.
TEST(ShellProviders, KeptAliveStateSurvivesWithoutWatchers) {
  ProviderContainer container;
  container.notifier(maintenanceProvider).set(true);
  container.notifier(backdropVisibilityProvider).set(true);
  settleShell();
  EXPECT_TRUE(container.read(maintenanceProvider));
  EXPECT_FALSE(container.read(backdropVisibilityProvider)) << "released state starts afresh";
}

TEST(ShellProviders, FamiliesAreKeyedByValue) {
  // Compares addresses: equal keys must yield the same provider object, however the string was
  // made.
  EXPECT_EQ(&videoIsPlayingProvider(QStringLiteral("v1")), &videoIsPlayingProvider(QString("v1")));
  EXPECT_NE(&videoIsPlayingProvider(QStringLiteral("v1")), &videoIsPlayingProvider(QStringLiteral("v2")));
  EXPECT_EQ(countProvider(QStringLiteral("post_actions_7")).toString(), "countProvider(post_actions_7)");
}

TEST(ShellProviders, PackageInfoFailsUntilLoadedThenHoldsTheBuild) {
  ProviderContainer container;
  // Holding the subscription keeps the loader in use while its future is awaited and its result
  // read.
  auto loader = container.listen(packageInfoLoaderProvider, [](const auto*, const auto&) {});
  const PackageInfo info = await(container.future(packageInfoLoaderProvider));
  EXPECT_EQ(info.buildNumber(), QString::number(QUORVEL_BUILD_NUMBER));
  EXPECT_EQ(container.read(packageInfoProvider).version(), QStringLiteral(QUORVEL_VERSION_NAME));
}

TEST(ShellProviders, PackageInfoReadWhileLoadingIsAStateError) {
  class Never : public QObject {};
  ProviderContainer container({}, {packageInfoLoaderProvider.overrideWith([](Ref) -> QCoro::Task<PackageInfo> {
    co_await sleep(std::chrono::hours(1));
    co_return PackageInfo{};
  })});
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  // The read is synchronous and finds the loader still in its one-hour sleep, so there is no value
  // to return. The fake clock is not advanced here.
  EXPECT_THROW(container.read(packageInfoProvider), StateError);
}

// Matching is case-sensitive: "dark" selects dark, but "Dark" falls back to system, as does an
// absent entry.
TEST(ShellProviders, ThemeModeReadsTheStoredTextExactly) {
  const struct {
    std::optional<QString> stored;
    AppThemeMode expected;
  } cases[] = {{std::nullopt, AppThemeMode::system}, {"light", AppThemeMode::light},
               {"dark", AppThemeMode::dark},         {"Dark", AppThemeMode::system},
               {"LIGHT", AppThemeMode::system},      {"", AppThemeMode::system}};
  for (const auto& c : cases) {
    auto storage = std::make_shared<MemorySecureStorage>();
    // Skipped for nullopt, so that row tests a missing key instead of an empty value.
    if (c.stored) await(storage->write(QStringLiteral("theme_mode"), *c.stored));
    ProviderContainer container({}, {secureStorageProvider.overrideWithValue(storage)});
    EXPECT_EQ(await(container.future(appThemeModeProvider)), c.expected)
        << c.stored.value_or("(absent)").toStdString();
  }
}

TEST(ShellProviders, VideoTimerIsCancelledWithItsProvider) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  bool fired = false;
  {
    auto sub = container.listen(videoTimerProvider(QStringLiteral("v1")), [](const auto*, const auto&) {});
    container.notifier(videoTimerProvider(QStringLiteral("v1")))
        .set(std::make_shared<TimerHandle>(fake.singleShot(std::chrono::seconds(5), [&] { fired = true; })));
    // Proves that the timer was armed; otherwise its later silence would prove nothing.
    EXPECT_EQ(fake.pendingTimers(), 1);
  }
  settleShell();
  EXPECT_FALSE(container.exists(videoTimerProvider(QStringLiteral("v1"))));
  // Ten seconds is well past the five-second timer, so it would have fired had it outlived the
  // provider.
  fake.advance(std::chrono::seconds(10));
  EXPECT_FALSE(fired);
}

TEST(ShellProviders, VideoStartTimeLivesForOneHour) {
  FakeClock fake;
  ScopedClockOverride clockOverride(fake);
  ProviderContainer container;
  const auto& started = videoStartedAtProvider(QStringLiteral("v9"));
  EXPECT_EQ(container.read(started), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
  container.notifier(started).set(fake.now());
  settleShell();
  fake.advance(std::chrono::minutes(59));
  settleShell();
  // The clock has moved 59 minutes since the value was set, so subtracting them gives back the
  // original time.
  EXPECT_EQ(container.read(started), fake.now() - std::chrono::minutes(59));
  // Brings the total to 61 minutes, past the hour. The read at 59 minutes did not start a new one.
  fake.advance(std::chrono::minutes(2));
  settleShell();
  EXPECT_FALSE(container.exists(started));
}

TEST(ShellProviders, HomeRefreshYieldsANewKeyOnInvalidate) {
  ProviderContainer container;
  // Keeps the provider alive, so the new key must come from the refresh and not from released
  // state being rebuilt.
  auto sub = container.listen(homeRefreshProvider, [](const auto*, const auto&) {});
  const RefreshToken first = container.read(homeRefreshProvider);
  refreshHome(container);
  settleShell();
  const RefreshToken second = container.read(homeRefreshProvider);
  EXPECT_NE(first, second);
}
