// The pictures of the account pages load from the assets and show at their
// sizes: the landing page's background and logo, the registration steps'
// pictures.

#include "account_app.h"

#include "core/async/unawaited.h"
#include "kit/kit_views.h"
#include "env/navigation/app_routes.h"

#include <QImageReader>
#include <QQmlEngine>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

constexpr int kAccountImageReady = 1;  // Image.Ready

class AccountPictures : public AccountApp {
 protected:
  // The pages read the assets of the source tree.
  void useSourceAssets() {
    QQmlEngine* engine = qmlEngine(window()->contentItem()->childItems().first());
    ASSERT_NE(engine, nullptr);
    const int kit = qmlTypeId("Quorvel", 1, 0, "Kit");
    ASSERT_GE(kit, 0);
    auto* views = engine->singletonInstance<KitViews*>(kit);
    ASSERT_NE(views, nullptr);
    views->setAssetsPath(QStringLiteral(QUORVEL_SOURCE_DIR "/assets"));
  }
  // A picture of a page once it has loaded, with its shown and drawn sizes.
  void expectLoaded(const char* route, const char* name, QSize shown, QSize drawn) {
    SCOPED_TRACE(name);
    QQuickItem* picture = child(page(QString::fromLatin1(route)), QString::fromLatin1(name));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->property("status").toInt() == kAccountImageReady; }, 5000))
        << picture->property("source").toString().toStdString();
    EXPECT_EQ(QSize(int(picture->width()), int(picture->height())), shown);
    EXPECT_EQ(picture->property("sourceSize").toSize(), drawn);
  }
};

TEST_F(AccountPictures, TheLandingPageShowsItsBackgroundAndLogo) {
  start();
  ASSERT_TRUE(waitForPage("LandingRoute"));
  useSourceAssets();
  expectLoaded("LandingRoute", "landingLogo", QSize(175, 60), QSize(350, 120));
  QQuickItem* background = child(page(QStringLiteral("LandingRoute")), QStringLiteral("pageBackground"));
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return background->property("status").toInt() == kAccountImageReady; }, 5000));
  EXPECT_EQ(background->width(), page(QStringLiteral("LandingRoute"))->width()) << "it covers the whole page";
  EXPECT_EQ(background->height(), page(QStringLiteral("LandingRoute"))->height());
}

// The background is decoded at the size it covers, not at its own: the decoded
// size grows with the window, stays when the window gets smaller and never
// goes above the picture's own size.
TEST_F(AccountPictures, TheLandingBackgroundIsDecodedAtTheSizeItCovers) {
  start();
  ASSERT_TRUE(waitForPage("LandingRoute"));
  useSourceAssets();
  ASSERT_EQ(QImageReader(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/images/landing.jpg")).size(), QSize(1280, 800));
  ASSERT_EQ(window()->devicePixelRatio(), 1.0);
  QQuickItem* background = child(page(QStringLiteral("LandingRoute")), QStringLiteral("pageBackground"));
  ASSERT_NE(background, nullptr);
  const auto decoded = [&] { return QSize(int(background->implicitWidth()), int(background->implicitHeight())); };
  ASSERT_EQ(window()->size(), QSize(800, 600));
  ASSERT_TRUE(QTest::qWaitFor([&] { return background->property("status").toInt() == kAccountImageReady; }, 5000));
  EXPECT_EQ(decoded(), QSize(960, 600)) << "covered by the height";
  const struct {
    QSize window;
    QSize decoded;
  } cases[] = {
      {{400, 300}, {960, 600}},     // smaller: kept
      {{1000, 700}, {1120, 700}},   // larger: decoded again
      {{2000, 1400}, {1280, 800}},  // beyond the picture: its own size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.window));
    window()->resize(c.window);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return background->width() == c.window.width() &&
                 background->property("status").toInt() == kAccountImageReady && decoded() == c.decoded;
        },
        5000))
        << "decoded at " << ::testing::PrintToString(decoded()) << ", shown at " << background->width();
  }
}

TEST_F(AccountPictures, TheNameAndLocationStepsShowTheirPictures) {
  start();
  ASSERT_TRUE(waitForPage("LandingRoute"));
  useSourceAssets();
  core::unawaited(router().push(RegisterStep2Route()), QStringLiteral("Test: "));
  ASSERT_TRUE(waitForPage("RegisterStep2Route"));
  expectLoaded("RegisterStep2Route", "userPicture", QSize(100, 100), QSize(100, 100));
  core::unawaited(router().push(RegisterStep4Route({.firstName = QStringLiteral("Ada"),
                                                    .secondName = QStringLiteral("Lovelace")})),
                  QStringLiteral("Test: "));
  ASSERT_TRUE(waitForPage("RegisterStep4Route"));
  expectLoaded("RegisterStep4Route", "locationPicture", QSize(150, 150), QSize(150, 150));
}

}  // namespace
