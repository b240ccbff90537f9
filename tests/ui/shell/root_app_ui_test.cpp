#include "core/storage/memory_secure_storage.h"
#include "shell/root_app_state.h"
#include "shell/routes/app_route_table.h"
#include "shell/routes/app_router.h"
#include "env/navigation/app_routes.h"
#include "env/device_providers.h"
#include "env/platform_appearance.h"
#include "kit/theme/app_theme.h"
#include "ui/kit/kit_scene.h"
#include "support/task_result.h"

#include <QTest>

using namespace quorvel;

namespace {

// The root view over a router on the real route table and the theme of a
// container whose secure store holds `theme_mode`.
class RootAppUiTest : public ::testing::Test {
 protected:
  void start(std::optional<QString> storedMode, bool darkModeEnabled) {
    if (storedMode) quorvel::testing::resultOf(storage->write("theme_mode", *storedMode));
    auto s = storage;
    container = std::make_unique<core::ProviderContainer>(
        std::vector<std::shared_ptr<core::ProviderObserver>>{},
        std::vector<core::Override>{secureStorageProvider.overrideWith(
            [s](const core::Ref&) -> std::shared_ptr<core::SecureStorage> { return s; })});
    quorvel::testing::resultOf(container->future(appThemeModeProvider));
    desktopAppearance(false);
    theme = std::make_unique<AppTheme>(*container, darkModeEnabled);
    router.setPageResolver([](const core::RouteDefinition& definition) { return AppRouter::pageUrl(definition.page); });
    ASSERT_TRUE(quorvel::testing::resultOf(router.start()));
    scene.context()->setContextProperty("rootState", &state);
    scene.load("RootApp { appState: rootState }");
  }

  void TearDown() override {
    qunsetenv("GTK_THEME");
    PlatformAppearance::instance().refresh();
  }

  // The desktop turns dark or light: GTK_THEME changes and the appearance is
  // read again (as when the desktop's portal reports a change).
  static void desktopAppearance(bool dark) {
    qputenv("GTK_THEME", dark ? "Adwaita:dark" : "Adwaita");
    PlatformAppearance::instance().refresh();
    ASSERT_EQ(PlatformAppearance::instance().dark(), dark);
  }

  void openDatabase() {
    state.setShellObjects(theme.get(), &router, nullptr);
    state.setDatabaseReady(true);
    scene.settle();
  }

  QColor background() { return scene.find("appShell")->property("color").value<QColor>(); }

  std::shared_ptr<core::MemorySecureStorage> storage = std::make_shared<core::MemorySecureStorage>();
  std::unique_ptr<core::ProviderContainer> container;
  std::unique_ptr<AppTheme> theme;
  core::StackRouter router{appRouteTable()};
  RootAppState state;
  KitScene scene{{800, 600}};
};

TEST_F(RootAppUiTest, APlaceholderUntilTheDatabaseIsOpenThenTheRoutedShell) {
  start(std::nullopt, true);
  EXPECT_NE(scene.find("rootPlaceholder"), nullptr);
  EXPECT_EQ(scene.find("appShell"), nullptr);
  EXPECT_FALSE(state.isShellMounted());

  openDatabase();
  auto* shown = scene.find("rootContent")->property("item").value<QQuickItem*>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->objectName(), "appShell");
  EXPECT_TRUE(state.isShellMounted());
  auto* landing = scene.find("page:LandingRoute");
  ASSERT_NE(landing, nullptr);
  EXPECT_TRUE(landing->isVisible());

  // Routes whose feature has no page yet show a placeholder page.
  ASSERT_TRUE(quorvel::testing::resultOf(router.push(SeeInvitesRoute({}))));
  scene.settle();
  auto* profile = scene.find("placeholder:SeeInvitesRoute");
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->isVisible());
  // The page below stays built, with its state, and is hidden.
  EXPECT_EQ(scene.find("page:LandingRoute"), landing);
  EXPECT_FALSE(landing->isVisible());
  ASSERT_TRUE(router.pop());
  scene.settle();
  EXPECT_TRUE(landing->isVisible());
  // It says so in words, not by the route's name.
  EXPECT_EQ(KitScene::findIn<QQuickItem>(profile, "placeholderTitle")->property("text").toString(),
            "This part of the app is not ready yet. Please come back soon.");
}

// A page whose feature is not built yet is no dead end: its back button, the
// back keys and the mouse's back button leave it.
TEST_F(RootAppUiTest, APlaceholderPageCanBeLeftEveryWay) {
  start(std::nullopt, true);
  openDatabase();
  struct Case {
    const char* how;
    std::function<void(QQuickItem* page)> back;
  };
  const Case cases[] = {
      {"the back button", [&](QQuickItem* page) { scene.click(KitScene::findIn<QQuickItem>(page, "headerBackButton")); }},
      {"Escape", [&](QQuickItem*) { scene.key(Qt::Key_Escape); }},
      {"Alt+Left", [&](QQuickItem*) { scene.key(Qt::Key_Left, Qt::AltModifier); }},
      {"the mouse's back button", [&](QQuickItem* page) {
         QTest::mouseClick(&scene.window(), Qt::BackButton, Qt::NoModifier, scene.centreOf(page));
         scene.settle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The one route whose page is still to come.
    for (const char* route : {"SeeInvitesRoute"}) {
      SCOPED_TRACE(route);
      ASSERT_TRUE(quorvel::testing::resultOf(router.push(SeeInvitesRoute({}))));
      scene.settle();
      auto* page = scene.find((QByteArray("placeholder:") + route).constData());
      ASSERT_NE(page, nullptr);
      ASSERT_TRUE(page->isVisible());
      EXPECT_TRUE(KitScene::shown(KitScene::findIn<QQuickItem>(page, "placeholderBackButton")));
      c.back(page);
      EXPECT_EQ(router.currentRouteName(), QStringLiteral("LandingRoute"));
    }
  }
  // The bottom page of the stack has nowhere to go back to.
  EXPECT_FALSE(router.canLeave(router.top()));
}

TEST_F(RootAppUiTest, TheStoredThemeShowsAndAChangeTakesEffectAtOnce) {
  start(QStringLiteral("dark"), true);
  openDatabase();
  EXPECT_EQ(background(), QColor("#111415"));
  quorvel::testing::resultOf(container->notifier(appThemeModeProvider).setThemeMode(AppThemeMode::light));
  scene.settle();
  EXPECT_EQ(background(), QColor("#D5E4EB"));
  EXPECT_EQ(storage->values().value("theme_mode"), "light");
}

TEST_F(RootAppUiTest, WithDarkModeOffAStoredDarkModeHasNoEffect) {
  start(QStringLiteral("dark"), false);
  desktopAppearance(true);
  openDatabase();
  EXPECT_EQ(background(), QColor("#D5E4EB"));
}

TEST_F(RootAppUiTest, TheSystemModeFollowsTheDesktopWhileRunning) {
  start(std::nullopt, true);
  openDatabase();
  EXPECT_EQ(background(), QColor("#D5E4EB"));
  desktopAppearance(true);
  scene.settle();
  EXPECT_EQ(background(), QColor("#111415")) << "the window frame's source, followed live";
  desktopAppearance(false);
  scene.settle();
  EXPECT_EQ(background(), QColor("#D5E4EB"));

  // A chosen mode stays whatever the desktop says.
  quorvel::testing::resultOf(container->notifier(appThemeModeProvider).setThemeMode(AppThemeMode::light));
  desktopAppearance(true);
  scene.settle();
  EXPECT_EQ(background(), QColor("#D5E4EB"));
}

}  // namespace
