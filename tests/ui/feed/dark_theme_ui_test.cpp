// The home feed drawn under the dark theme: the texts of a post card, read
// back from the rendered window, stand out from the card they sit on.

#include "ui/dashboard/shell_fixture.h"

#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "features/feed/home_feed_state.h"
#include "kit/theme/app_theme.h"
#include "ui/kit/text_contrast.h"

#include <QImage>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

class DarkThemeUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    store = std::make_shared<devserver::FeedStore>(12);
    auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, store, anyone);
    devserver::installPostRoutes(server, store, anyone);
  }
  void TearDown() override {
    // The pages let go of the theme before it goes.
    if (QQuickItem* view = find(QStringLiteral("routerView"))) view->setProperty("theme", QVariant());
    settle();
    theme.reset();
    ShellFixture::TearDown();
  }

  template <class F>
  bool until(F&& condition) {
    return waitUntil([&] {
      clock.advance(60ms);
      return condition();
    });
  }
  HomeFeedState* feed() {
    QQuickItem* page = find(QStringLiteral("page:AllRoute"));
    return page ? page->property("feed").value<HomeFeedState*>() : nullptr;
  }

  // The feed in a window whose router view draws with the theme of `mode`.
  void openHome(AppThemeMode mode) {
    resultOf(container->notifier(appThemeModeProvider).setThemeMode(mode));
    theme = std::make_unique<AppTheme>(*container, true);
    ASSERT_EQ(theme->dark(), mode == AppThemeMode::dark);
    signIn();
    showRouter(QSize(600, 900));
    find(QStringLiteral("routerView"))->setProperty("theme", QVariant::fromValue(theme.get()));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    ASSERT_TRUE(until([&] { return feed() && feed()->rows()->count() > 0; }));
    // A new member is welcomed first; the cards are read once it is closed.
    ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("welcomeDialogClose"))); }));
    click(find(QStringLiteral("welcomeDialogClose")));
    ASSERT_TRUE(until([&] { return !shown(find(QStringLiteral("welcomeDialogClose"))); }));
  }

  // The contrast of a named text of the first card that shows it.
  TextContrast contrastOf(const QString& objectName) {
    QQuickItem* text = nullptr;
    EXPECT_TRUE(until([&] {
      for (const QJsonObject& json : store->posts()) {
        QQuickItem* card = find(QStringLiteral("postCard:") + json.value(QStringLiteral("id")).toString());
        QQuickItem* candidate = card ? qobject_cast<QQuickItem*>(findIn(card, objectName)) : nullptr;
        if (!shown(candidate)) continue;
        const QRectF box = candidate->mapRectToScene(QRectF(0, 0, candidate->width(), candidate->height()));
        if (box.top() >= 0 && box.bottom() <= window()->height()) {
          text = candidate;
          return true;
        }
      }
      return false;
    })) << objectName.toStdString();
    if (!text) return {};
    const QRect box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
    return textContrast(grabWindow(), box);
  }

  std::shared_ptr<devserver::FeedStore> store;
  std::unique_ptr<AppTheme> theme;
};

// The title and the subtitle of the header and the body, in both themes.
TEST_F(DarkThemeUiTest, ThePostCardsTextsStandOutFromTheDarkCard) {
  openHome(AppThemeMode::dark);
  for (const char* name : {"postBodyCollapsed", "postHeaderTitle", "postHeaderSubtitle"}) {
    const TextContrast seen = contrastOf(QString::fromLatin1(name));
    EXPECT_GE(seen.ratio, 4.5) << name << ": text " << std::hex << seen.text << " on " << seen.background;
    // The card is the dark theme's surface, not a light patch.
    EXPECT_LT(luminance(seen.background), 0.05) << name;
  }
}

TEST_F(DarkThemeUiTest, ThePostCardsTextsStandOutFromTheLightCard) {
  openHome(AppThemeMode::light);
  for (const char* name : {"postBodyCollapsed", "postHeaderTitle", "postHeaderSubtitle"}) {
    const TextContrast seen = contrastOf(QString::fromLatin1(name));
    EXPECT_GE(seen.ratio, 4.5) << name << ": text " << std::hex << seen.text << " on " << seen.background;
    EXPECT_GT(luminance(seen.background), 0.8) << name;
  }
}

}  // namespace
