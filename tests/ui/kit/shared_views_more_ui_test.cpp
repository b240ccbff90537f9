/*
 * Checks an info pill, a header back button and a wrapper that dismisses the keyboard, each in a
 * scene of its own. The pill's tap handler returns a promise whose resolve function is kept on the
 * QML root, so the test decides when a run ends. The back button works on a real router started
 * with the application's route table, and the result is read from the router's stack. The last
 * test follows the active focus of a text field.
 */
#include "core/router/stack_router.h"
#include "kit_scene.h"
#include "shell/routes/app_route_table.h"
#include "env/navigation/app_routes.h"
#include "support/task_result.h"

namespace {

// The pill is busy from a tap until the handler's promise resolves, and taps on its label are
// dropped in that time.
TEST(InfoPillUiTest, ATapRunsOnceWhileBusyAndADisabledPillIgnoresTapsAndHidesItsCount) {
  KitScene scene;
  scene.load(R"(Item {
      property int taps: 0
      property int countTaps: 0
      property var finish: null
      InfoPill {
          objectName: "pill"; label: "Pray"; iconName: "play"; count: 3
          onTap: function() { parent.taps++; return new Promise(resolve => parent.finish = resolve) }
          onCountTapped: parent.countTaps++
      }
      InfoPill { objectName: "none"; y: 100; label: "Praise"; count: 0 }
  })");
  auto* pill = scene.find("pill");
  QQuickItem* root = pill->parentItem();
  EXPECT_GE(pill->height(), 48);
  EXPECT_TRUE(KitScene::findIn<QQuickItem>(pill, "infoPillCount")->isVisible());
  EXPECT_EQ(KitScene::findIn<QQuickItem>(pill, "infoPillCountText")->property("text").toString(), "3");
  EXPECT_FALSE(KitScene::findIn<QQuickItem>(scene.find("none"), "infoPillCount")->isVisible());  // no dot for 0

  // Two quick taps start one run.
  scene.click(KitScene::findIn<QQuickItem>(pill, "infoPillLabel"));
  scene.click(KitScene::findIn<QQuickItem>(pill, "infoPillLabel"));
  EXPECT_EQ(root->property("taps").toInt(), 1);
  EXPECT_TRUE(pill->property("busy").toBool());
  // This is the promise's resolve function, stored by the tap handler. Calling it ends the run,
  // but the pill hears of it later from the event loop, hence the polling below.
  QJSValue finish = root->property("finish").value<QJSValue>();
  ASSERT_TRUE(finish.isCallable());
  finish.call();
  QTRY_VERIFY_WITH_TIMEOUT(!pill->property("busy").toBool(), 1000);
  // A tap that counts again shows that the pill is free once the promise has resolved.
  scene.click(KitScene::findIn<QQuickItem>(pill, "infoPillLabel"));
  EXPECT_EQ(root->property("taps").toInt(), 2);

  // The count is tapped on its own.
  scene.click(KitScene::findIn<QQuickItem>(pill, "infoPillCountText"));
  // The second run has not been finished yet, so the count answers taps even while the pill is
  // busy, and its tap does not start a run.
  EXPECT_EQ(root->property("countTaps").toInt(), 1);
  EXPECT_EQ(root->property("taps").toInt(), 2);

  // Disabled: no count, taps ignored.
  root->property("finish").value<QJSValue>().call();
  // The second run is ended first; otherwise the last tap could be ignored for being busy and
  // would prove nothing about the disabled state.
  QTRY_VERIFY_WITH_TIMEOUT(!pill->property("busy").toBool(), 1000);
  pill->setProperty("enabled", false);
  scene.settle();
  EXPECT_FALSE(KitScene::findIn<QQuickItem>(pill, "infoPillCount")->isVisible());
  scene.click(KitScene::findIn<QQuickItem>(pill, "infoPillLabel"));
  EXPECT_EQ(root->property("taps").toInt(), 2);
}

TEST(HeaderBackButtonUiTest, ShowsACloseCrossOrAChevronAndGoesBack) {
  // The router is declared before the scene and so is destroyed after it, outliving the button
  // bound to it.
  quorvel::core::StackRouter router(quorvel::appRouteTable());
  ASSERT_TRUE(quorvel::testing::resultOf(router.start()));
  // Puts a second page above the landing page, so that there is something to go back from.
  ASSERT_TRUE(quorvel::testing::resultOf(router.push(quorvel::NotificationsRoute())));
  KitScene scene;
  scene.context()->setContextProperty("appRouter", &router);
  scene.load(R"(Item {
      HeaderBackButton { objectName: "back"; router: appRouter }
      HeaderBackButton { objectName: "close"; y: 60; forceClose: true }
  })");
  EXPECT_EQ(KitScene::findIn<QQuickItem>(scene.find("back"), "headerBackIcon")->property("name").toString(),
            "chevronLeft");
  EXPECT_EQ(KitScene::findIn<QQuickItem>(scene.find("close"), "headerBackIcon")->property("name").toString(), "close");
  auto* circle = KitScene::findIn<QQuickItem>(scene.find("back"), "headerBackCircle");
  EXPECT_EQ(circle->width(), 40);
  EXPECT_EQ(circle->mapToScene(QPointF(0, 0)).x(), 16);
  scene.click(KitScene::findIn<QQuickItem>(scene.find("back"), "headerBackButton"));
  // Only the landing page is left, so the click took off exactly the page pushed above.
  EXPECT_EQ(router.describe(), QStringList{"LandingRoute"});
}

TEST(DismissKeyboardOnTapUiTest, ATapOutsideTheFieldTakesItsFocus) {
  KitScene scene;
  scene.load(R"(Item {
      DismissKeyboardOnTap {
          anchors.fill: parent
          TextField { objectName: "field"; width: 200 }
      }
  })");
  auto* field = scene.find("field");
  field->forceActiveFocus();
  scene.settle();
  // The focus is confirmed first, so that its absence at the end can be put down to the tap.
  ASSERT_TRUE(field->hasActiveFocus());
  // Inside the 800 by 600 window but far from the field, which is 200 wide in the top left corner.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 400));
  scene.settle();
  EXPECT_FALSE(field->hasActiveFocus());
}

}  // namespace
