#include "ui/dashboard/shell_fixture.h"

#include "core/log/log.h"
#include "data/api/token_notifier.h"
#include "shell/app_state_providers.h"
#include "shell/dashboard/app_shell_effects.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class ShellEffectsTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    effects = std::make_unique<AppShellEffects>(*scope);
  }
  void TearDown() override {
    effects.reset();
    ShellFixture::TearDown();
  }
  std::unique_ptr<AppShellEffects> effects;
};

class RealtimeShellEffectsTest : public ShellEffectsTest {
 protected:
  QString extraEnv() const override {
    return QStringLiteral("MESSAGING_BASE_URL=http://127.0.0.1:9\nREVERB_HOST=127.0.0.1\nMESSAGING_REVERB_APP_KEY=key\n");
  }
};

TEST_F(ShellEffectsTest, EachDistinctWindowSizeReachesItsProviderOnceAfterTheBuild) {
  QList<QSizeF> seen;
  auto sub = container->listen(deviceSizeProvider, [&](const QSizeF*, const QSizeF& size) { seen << size; });
  EXPECT_EQ(container->read(deviceSizeProvider), QSizeF(0, 0));
  effects->windowSizeChanged(800, 600);
  EXPECT_TRUE(seen.isEmpty()) << "written after the current build";
  settle();
  effects->windowSizeChanged(800, 600);
  effects->windowSizeChanged(1024, 700);
  settle();
  EXPECT_EQ(seen, (QList<QSizeF>{QSizeF(800, 600), QSizeF(1024, 700)}));

  QList<std::optional<QString>> locales;
  auto localeSub = container->listen(deviceLocaleProvider,
                                     [&](const auto*, const std::optional<QString>& locale) { locales << locale; });
  effects->localeChanged(QStringLiteral("fr"));
  effects->localeChanged(QStringLiteral("fr"));
  settle();
  EXPECT_EQ(locales, (QList<std::optional<QString>>{QStringLiteral("fr")}));
}

TEST_F(ShellEffectsTest, ReturningToTheForegroundSignedOutDoesNothing) {
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  EXPECT_TRUE(features->calls.isEmpty()) << features->calls.join(", ").toStdString();
  EXPECT_TRUE(server.requestLog().isEmpty());
}

TEST_F(ShellEffectsTest, ReturningSignedInRefreshesWithoutRealtimeWhenMessagingIsOff) {
  wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
  settle();
  effects->onAppResumed(Qt::ApplicationInactive);
  effects->onAppResumed(Qt::ApplicationHidden);
  EXPECT_TRUE(features->calls.isEmpty()) << "only a return to the foreground counts";

  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  // Notifications directly and again through the home refresh.
  EXPECT_EQ(features->calls, (QStringList{"refreshNotifications", "refreshNotifications", "refreshVideosAvailable",
                                          "syncMessengerThreads"}));
}

TEST_F(RealtimeShellEffectsTest, ReturningSignedInReconnectsAConfiguredRealtimeLink) {
  wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
  settle();
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  EXPECT_EQ(features->count("reconnectRealtime"), 1);
  EXPECT_EQ(features->calls.last(), QStringLiteral("reconnectRealtime"));
}

TEST_F(ShellEffectsTest, ARefreshedHomeGetsANewKeyOnlyWhileTheDashboardIsOnTop) {
  auto keep = container->listen(homeRefreshProvider, [](const auto*, const auto&) {});
  push(QStringLiteral("DashboardRoute"));
  push(QStringLiteral("ProfileRoute"));
  wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
  settle();
  const RefreshToken before = container->read(homeRefreshProvider);
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  EXPECT_EQ(container->read(homeRefreshProvider), before);
  router->pop();
  settle();
  effects->onAppResumed(Qt::ApplicationActive);
  settle();
  EXPECT_NE(container->read(homeRefreshProvider), before);
}

}  // namespace
