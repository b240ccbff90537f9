// The welcome slideshow in the dashboard's dialog: its slides, the events it
// sends for each slide shown, and how it closes.

#include "ui/dashboard/shell_fixture.h"

#include "shell/dashboard/dashboard_state.h"

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

// Drives the welcome slideshow through real input and checks it from two sides: the slide index
// held by the slideshow's state object, and the analytics requests logged by the local backend.
// Each test begins with openSlideshow, which signs in, shows the dashboard and waits for the
// dialog. The tests then click, drag or press keys and wait for both sides to agree. The request
// log keeps growing during a test, so expected page lists include everything sent since the dialog
// first opened.
class WelcomeSlideshowUiTest : public ShellFixture {
 protected:
  // The dashboard of a first visit, with the slideshow's dialog open.
  void openSlideshow(int width = 700) {
    // Qualified because the fixture's own localization member would hide the function; SetUp
    // starts only that member, so this object needs its texts loaded too.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    signIn(QStringLiteral("Ada"));
    showRouter(QSize(width, 800));
    // Gives the dashboard a route beneath it: if closing the dialog also popped a route, the top
    // would no longer be DashboardRoute.
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    QQuickItem* page = find(QStringLiteral("dashboardPage"));
    ASSERT_NE(page, nullptr);
    auto* dash = qobject_cast<DashboardState*>(page->property("dash").value<QObject*>());
    // This wait runs on the real event loop and leaves the fake clock still, so the clock is moved
    // by hand afterwards, before the dialog is expected to be visible.
    ASSERT_TRUE(waitUntil([&] { return dash->welcomeChecked(); }));
    advance(500ms);
    ASSERT_TRUE(dialog()->property("visible").toBool());
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("welcomeSlideshow"))); }));
  }
  QObject* dialog() { return find<QObject>(QStringLiteral("welcomeDialog")); }
  // Looks the slideshow up on each call and dereferences it unchecked, so it must already exist in
  // the tree.
  QObject* state() { return find(QStringLiteral("welcomeSlideshow"))->property("slideshowState").value<QObject*>(); }
  int slide() { return state()->property("slideIndex").toInt(); }
  // The pages of the events sent so far, in order.
  QStringList pagesSent() const {
    QStringList pages;
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/analytics"))) {
      const QJsonObject body = request.jsonObject();
      // Other analytics events arrive at the same address and are skipped.
      if (body.value("event").toString() != QStringLiteral("VIEW_WELCOME_SLIDE_SHOW")) continue;
      EXPECT_EQ(body.value("description").toString(), QStringLiteral("viewed a page of the welcome slide show"));
      pages << body.value("meta").toObject().value("page").toString();
    }
    return pages;
  }
  // Compares the whole list, so a repeated, missing or misordered page keeps it from matching and
  // the wait ends false.
  bool waitForPages(const QStringList& pages) {
    return waitUntil([&] { return pagesSent() == pages; });
  }
  // A finger's drag across the pager, from right to left.
  void swipeLeft() {
    QQuickItem* pager = find(QStringLiteral("welcomePager"));
    const QPointF centre = pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 2));
    const int y = int(centre.y());
    // The drag covers 70% of the pager: with a width of 600 centred at x = 350 it runs from 560 to
    // 140.
    const int from = int(centre.x() + pager->width() * 0.35);
    const int to = int(centre.x() - pager->width() * 0.35);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, QPoint(from, y));
    // Moves in steps of 10 pixels with short delays, so the pager receives a gradual drag, not a
    // single jump.
    for (int x = from; x >= to; x -= 10) QTest::mouseMove(window(), QPoint(x, y), 5);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, QPoint(to, y), 5);
    settle();
  }
};

TEST_F(WelcomeSlideshowUiTest, OpeningSendsPageZeroAndEachNextOrBackOneEvent) {
  openSlideshow();
  EXPECT_TRUE(waitForPages({"0"}));
  EXPECT_FALSE(shown(find(QStringLiteral("welcomeBackButton")))) << "no Back on the first slide";
  EXPECT_TRUE(find(QStringLiteral("welcomeNextButton"))->property("text").toString().startsWith("Next"));

  click(find(QStringLiteral("welcomeNextButton")));
  ASSERT_TRUE(waitUntil([&] { return slide() == 1; }));
  EXPECT_TRUE(waitForPages({"0", "1"}));
  EXPECT_TRUE(shown(find(QStringLiteral("welcomeBackButton"))));
  click(find(QStringLiteral("welcomeBackButton")));
  ASSERT_TRUE(waitUntil([&] { return slide() == 0; }));
  EXPECT_TRUE(waitForPages({"0", "1", "0"}));
}

TEST_F(WelcomeSlideshowUiTest, ASwipeToTheSecondSlideSendsItsPageOnce) {
  openSlideshow();
  ASSERT_TRUE(waitForPages({"0"}));
  swipeLeft();
  // Waits for the pager to come to rest as well as for the index, so events are compared after the
  // swipe has settled.
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* pager = find(QStringLiteral("welcomePager"));
    return slide() == 1 && !pager->property("moving").toBool();
  }));
  EXPECT_TRUE(waitForPages({"0", "1"}));
}

TEST_F(WelcomeSlideshowUiTest, TheLastSlideFinishesAndEveryWayOutClosesTheDialog) {
  openSlideshow();
  const QVariantList slides = state()->property("slides").toList();
  ASSERT_EQ(slides.size(), 9);
  EXPECT_EQ(slides[0].toMap().value("image").toString(), QStringLiteral("assets/images/welcomePictures/welcome1.svg"));
  EXPECT_EQ(slides[5].toMap().value("widthFactor").toDouble(), 0.5);
  EXPECT_NE(slides[8].toMap().value("text").toString(), QStringLiteral("3_0_welcome_slideshow_welcome_profile_descriptiveText"))
      << "the last slide's text is translated";
  // Each click waits for its slide before the next one, so every page is shown and reported in
  // turn.
  for (int i = 1; i <= 8; ++i) {
    click(find(QStringLiteral("welcomeNextButton")));
    ASSERT_TRUE(waitUntil([&] { return slide() == i; })) << i;
  }
  EXPECT_TRUE(waitForPages({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(find(QStringLiteral("welcomeNextButton"))->property("text").toString(), QStringLiteral("Finished"))
      << "no arrow on the last slide";
  click(find(QStringLiteral("welcomeNextButton")));
  ASSERT_TRUE(waitUntil([&] { return !dialog()->property("visible").toBool(); }));
  EXPECT_EQ(router->top()->name(), QStringLiteral("DashboardRoute")) << "only the dialog closes";

  // Opened again it starts on the first slide; the close button and Escape close it.
  for (const char* way : {"closeButton", "escape"}) {
    SCOPED_TRACE(way);
    // Counted before reopening because the log still holds earlier pages: after the nine slides
    // above, the first reopening waits for a tenth entry.
    const qsizetype sent = pagesSent().size();
    QMetaObject::invokeMethod(dialog(), "open");
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("welcomeSlideshow"))); }));
    EXPECT_EQ(slide(), 0);
    ASSERT_TRUE(waitUntil([&] { return pagesSent().size() == sent + 1; }));
    EXPECT_EQ(pagesSent().last(), QStringLiteral("0"));
    // Wrapped in QByteArray to compare the text; two plain char pointers would compare addresses.
    if (QByteArray(way) == "escape") {
      key(Qt::Key_Escape);
    } else {
      click(find(QStringLiteral("welcomeDialogClose")));
    }
    ASSERT_TRUE(waitUntil([&] { return !dialog()->property("visible").toBool(); }));
    EXPECT_EQ(router->top()->name(), QStringLiteral("DashboardRoute"));
  }
}

}  // namespace
