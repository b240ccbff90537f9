/*
 * Opens bottom sheets through BottomSheetController in a real QML window and works them with mouse
 * and key events. The controller holds the open sheets and the QML hosts draw them, so the tests
 * compare openCount() with the geometry of the panel. The show... calls are awaited in a
 * coroutine, which receives the sheet's result or nothing when it is dismissed. Snapping runs on a
 * FakeClock and moves when a test advances it, whereas pauses in a drag take real time. The
 * language tests put Localization and its sheet state on top of the same fixture.
 */
#include "core/async/fake_clock.h"
#include "kit_scene.h"
#include "kit/bottom_sheet_controller.h"
#include "kit/clipboard_action.h"
#include "kit/language_sheet_state.h"
#include "kit/snack_bar_controller.h"
#include "env/localization.h"

#include <QClipboard>
#include <QPointer>
#include <QGuiApplication>
#include <QSettings>

using namespace std::chrono_literals;
using quorvel::BottomSheetController;

namespace {

// Sheets over a 800 by 600 window, with the snack bars beside them.
class SheetsUiTest : public ::testing::Test {
 protected:
  // The hosts name both controllers in their bindings, so the context properties have to be set
  // before the load. BottomSheetHost is declared last and therefore stacks above the snack bars by
  // default.
  void SetUp() override {
    scene.context()->setContextProperty("sheets", &controller);
    scene.context()->setContextProperty("snackBars", &snackBars);
    scene.load(R"(Item {
        SnackBarHost { anchors.fill: parent; controller: snackBars }
        BottomSheetHost { anchors.fill: parent; controller: sheets }
    })");
  }

  // Compiles sheet content from a QML string, with the usual imports put in front. The engine is
  // also the parent, so the component lives as long as the engine and callers do not delete it. A
  // QML error fails the test with its text, but the component is returned all the same.
  QQmlComponent* component(const QByteArray& qml) {
    auto* made = new QQmlComponent(&scene.engine(), &scene.engine());
    made->setData("import QtQuick\nimport QtQuick.Controls\nimport Quorvel\n" + qml, QUrl("qrc:/sheet_content.qml"));
    EXPECT_TRUE(made->isReady()) << made->errorString().toStdString();
    return made;
  }

  QQuickItem* panel() { return scene.find("bottomSheet"); }
  // Settles first so that the layout is up to date. Without a panel the result is -1, which cannot
  // be mistaken for a height.
  double panelHeight() {
    scene.settle();
    return panel() ? panel()->height() : -1;
  }
  QPoint handleCentre() { return scene.centreOf(scene.find("sheetHandleStrip")); }

  // Drags the draggable sheet's handle by dy in steps; `pause` before the
  // release leaves the drag without velocity.
  void dragHandle(int dy, bool pause) {
    // The distance is split by integer division, so dy should be a multiple of 10: 400 moves 40
    // pixels a step, -60 moves 6 pixels up.
    QPoint at = handleCentre();
    QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, at);
    const int steps = 10;
    for (int i = 0; i < steps; ++i) {
      at.ry() += dy / steps;
      QTest::mouseMove(&scene.window(), at);
    }
    // Real time, not FakeClock time: a snap animation does not advance during this wait.
    if (pause) QTest::qWait(150);
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, at);
    scene.settle();
  }

  // The order of these members matters. The clock override is in place before the controllers are
  // made, and the scene, declared last, is destroyed first, while the controllers its QML refers
  // to still exist.
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override{clock};
  BottomSheetController controller;
  quorvel::SnackBarController snackBars;
  KitScene scene{{800, 600}};
};

TEST_F(SheetsUiTest, AnAppSheetFitsItsContentUnderADragHandleAndEscapeDismissesIt) {
  // The outer optional tells whether the coroutine has ended, the inner one whether the sheet gave
  // a result. This keeps "still open" apart from "closed without a result".
  std::optional<std::optional<QVariant>> outcome;
  auto wait = [&]() -> QCoro::Task<void> {
    // The task starts at once and runs up to the co_await, so the sheet is already open when
    // wait() returns. The lambda, the outcome and the task stay in the test's scope because the
    // suspended coroutine still uses them.
    auto shown = controller.showAppBottomSheet(component("Rectangle { objectName: \"menu\"; implicitHeight: 200 }"));
    outcome = co_await std::move(shown);
  };
  auto task = wait();
  // The handle strip takes 48 pixels above the 200 of the content, 248 in all.
  EXPECT_EQ(panelHeight(), 48 + 200);
  EXPECT_TRUE(scene.find("sheetDragHandle")->isVisible());
  EXPECT_EQ(panel()->mapToScene(QPointF(0, panel()->height())).y(), 600);  // at the bottom edge

  scene.key(Qt::Key_Escape);
  EXPECT_EQ(controller.openCount(), 0);
  // The coroutine may resume later than the sheet leaves the count, so it gets up to a second of
  // event processing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 1000));
  EXPECT_FALSE(outcome->has_value());  // dismissed: no result
}

TEST_F(SheetsUiTest, ATransparentSheetIsAsWideAsTheWindowWithoutBackgroundOrHandle) {
  QObject* sheet = controller.openTransparentBottomSheet(component("Rectangle { implicitHeight: 300 }"));
  EXPECT_TRUE(sheet->property("transparent").toBool());
  EXPECT_EQ(panelHeight(), 300) << "no handle above the content";
  EXPECT_EQ(panel()->width(), 800) << "wider than an app sheet's 640";
  EXPECT_EQ(panel()->property("color").value<QColor>().alpha(), 0);
  EXPECT_FALSE(scene.find("sheetDragHandle")->isVisible());
  scene.key(Qt::Key_Escape);
  EXPECT_EQ(controller.openCount(), 0);
}

TEST_F(SheetsUiTest, AnAppSheetClosesWithItsContentsResultOrOnATapOutside) {
  std::optional<std::optional<QVariant>> outcome;
  auto wait = [&]() -> QCoro::Task<void> {
    // The content declares `sheet` but does not assign it. It is filled in from outside when the
    // sheet is shown, and close() passes its argument on as the awaited result.
    auto shown = controller.showAppBottomSheet(component(R"(Button {
        objectName: "pick"; property SheetState sheet; text: "Pick"
        onClicked: sheet.close("picked")
    })"));
    outcome = co_await std::move(shown);
  };
  auto task = wait();
  scene.settle();
  scene.click(scene.find("pick"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 1000));
  // A missing result turns into an empty string here, so the comparison fails instead of throwing.
  EXPECT_EQ(outcome->value_or(QVariant()).toString(), "picked");

  // Content taller than the window is held to the full height; a tap above
  // it on the dimmed background dismisses it.
  controller.openAppBottomSheet(component("Rectangle { implicitHeight: 2000 }"));
  EXPECT_EQ(panelHeight(), 600);
  controller.openAppBottomSheet(component("Rectangle { implicitHeight: 100 }"));
  EXPECT_EQ(controller.openCount(), 2);
  // The upper sheet is 48 + 100 = 148 high and begins at y = 452, so a tap at y = 100 is outside
  // it. The full-height sheet underneath covers that point but stays open: the count goes from 2
  // to 1.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
  scene.settle();
  EXPECT_EQ(controller.openCount(), 1);
}

TEST_F(SheetsUiTest, ADraggableSheetOpensAt80PercentAndSnaps) {
  controller.openDraggableSheet(component("ListView { objectName: \"comments\"; model: 50; delegate: Text { text: index } }"));
  // 80 % of the window height: 0.8 * 600 = 480.
  EXPECT_EQ(panelHeight(), 480);
  EXPECT_EQ(scene.find("sheetHandleStrip")->height(), 48);
  EXPECT_EQ(scene.find("sheetHandlePill")->width(), 32);

  // A slow drag to the bottom stops at 79 %; released without velocity it goes to 100 %.
  dragHandle(400, true);
  // From 480 a drag of 400 would leave 80 pixels, but the sheet is held at 0.79 * 600 = 474.
  EXPECT_NEAR(panelHeight(), 0.79 * 600, 1);
  clock.advance(300ms);
  EXPECT_EQ(panelHeight(), 600);

  // A downward fling settles at 80 %.
  dragHandle(60, false);
  // The drag takes the panel from 600 towards 540. Released without a pause it still has velocity,
  // and that decides the direction of the snap.
  clock.advance(300ms);
  EXPECT_EQ(panelHeight(), 480);

  // An upward fling settles at 100 %; drags during the animation are ignored.
  dragHandle(-60, false);
  clock.advance(100ms);
  const double moving = panelHeight();
  dragHandle(200, true);
  // An exact comparison works because the 150 ms pause inside dragHandle() does not move the
  // FakeClock: the animation stands where it was after 100 ms.
  EXPECT_EQ(panelHeight(), moving);  // the drag did not move it
  clock.advance(300ms);
  EXPECT_EQ(panelHeight(), 600);
}

TEST_F(SheetsUiTest, EscapeClosesADraggableSheetWithoutResult) {
  std::optional<std::optional<QVariant>> outcome;
  auto wait = [&]() -> QCoro::Task<void> {
    auto shown = controller.showDraggableSheet(component("Item {}"));
    outcome = co_await std::move(shown);
  };
  auto task = wait();
  scene.settle();
  scene.key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 1000));
  EXPECT_FALSE(outcome->has_value());
}

TEST_F(SheetsUiTest, CopyPutsTheTextOnTheClipboardClosesTheMenuAndConfirms) {
  quorvel::ClipboardAction copy;
  copy.setSnackBars(&snackBars);
  copy.setSheets(&controller);
  controller.openAppBottomSheet(component("Rectangle { implicitHeight: 120 }"));
  scene.settle();

  // The last argument decides whether the sheet closes. It is false here, and the later call
  // leaves it out and gets the default, which closes the menu.
  copy.copyTextToClipboard("the message", "Text copied", false);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "the message");
  EXPECT_EQ(controller.openCount(), 1);  // the menu stays open
  scene.settle();
  EXPECT_EQ(scene.find("snackBarMessage")->property("text").toString(), "Text copied");

  copy.copyTextToClipboard("another", "Text copied");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "another");
  EXPECT_EQ(controller.openCount(), 0);
  // The clock has not been advanced, so the first bar is still showing and the second has to wait.
  EXPECT_EQ(snackBars.waiting(), 1);  // queued behind the first
}

// The language sheet over the real translation files.
class LanguageSheetUiTest : public SheetsUiTest {
 protected:
  // Removes a locale stored by an earlier test, since choosing a language writes to QSettings. The
  // base SetUp() comes last because it loads the scene, and by then the names used by the sheet
  // have to be in the context.
  void SetUp() override {
    QSettings().remove("locale");
    localization.setTranslationsDir(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    localization.setLocale("en-US");
    scene.context()->setContextProperty("languages", &languages);
    scene.context()->setContextProperty("localization", &localization);
    SheetsUiTest::SetUp();
  }

  // Rows are found by "language:" and the locale. The label, check mark and flag have the same
  // object name in each row, so they are searched for inside one row. label() and checked() need a
  // locale that is listed, as they use the row without a null check.
  QQuickItem* entry(const char* locale) { return scene.find(QByteArray("language:") + locale); }
  QString label(const char* locale) {
    return KitScene::findIn<QQuickItem>(entry(locale), "languageLabel")->property("text").toString();
  }
  bool checked(const char* locale) { return KitScene::findIn<QQuickItem>(entry(locale), "languageCheck")->isVisible(); }
  void open() {
    controller.openAppBottomSheet(
        component("LanguageSheet { selection: languages; texts: localization.texts }"));
    scene.settle();
  }

  // The sheet state takes the localization by reference and its callback counts in `logged`, so
  // both are declared before it.
  quorvel::Localization localization;
  int logged = 0;
  quorvel::LanguageSheetState languages{localization, [this] { ++logged; }};
};

TEST_F(LanguageSheetUiTest, ListsTheTenLanguagesWithTheCurrentOneChecked) {
  open();
  const char* locales[] = {"en-US", "bn-IN", "en-GB", "fr", "de", "hi-IN", "pt", "es-PE", "tr-TR", "th"};
  // Starts below zero so that a first row at y = 0 would pass too. After that each row has to lie
  // lower than the one before.
  double lastY = -1;
  for (const char* locale : locales) {
    SCOPED_TRACE(locale);
    QQuickItem* item = entry(locale);
    ASSERT_NE(item, nullptr);
    const double y = item->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(y, lastY);  // in display order
    lastY = y;
    EXPECT_EQ(checked(locale), QByteArray(locale) == "en-US");
    EXPECT_EQ(item->property("leftPadding").toDouble(), 32);
  }
  EXPECT_EQ(label("en-US"), "English (US)");
  EXPECT_EQ(label("fr"), "French");
  // The flag does not follow the region in the locale: bn-IN is expected with the flag of
  // Bangladesh.
  EXPECT_EQ(KitScene::findIn<QQuickItem>(entry("bn-IN"), "languageFlag")->property("text").toString(),
            QString::fromUtf8("🇧🇩"));
}

TEST_F(LanguageSheetUiTest, ASheetTallerThanTheWindowScrollsToItsLastRow) {
  open();  // ten rows and the handle do not fit in 600
  QQuickItem* scroll = scene.find("sheetScroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->property("interactive").toBool());
  EXPECT_DOUBLE_EQ(panelHeight(), 600);
  // Looks the row up and maps it on each call, so the value follows the scrolling.
  auto bottomOf = [&](const char* locale) { return entry(locale)->mapToScene(QPointF(0, entry(locale)->height())).y(); };
  // Without this condition the check after the drag could pass with no scrolling at all.
  ASSERT_GT(bottomOf("th"), 600) << "the last row starts out of sight";

  // A drag up over the rows brings the last one into the window.
  QPoint at = scene.centreOf(entry("de"));
  QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, at);
  for (int i = 0; i < 10; ++i) {
    // Ten moves of 20 pixels make 200 upwards. Going in steps lets the view recognise a drag
    // instead of a tap on the row.
    at.ry() -= 20;
    QTest::mouseMove(&scene.window(), at);
  }
  QTest::qWait(150);  // released at rest: no fling
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, at);
  scene.settle();
  EXPECT_LE(bottomOf("th"), 600);
  EXPECT_EQ(controller.openCount(), 1) << "scrolling up does not dismiss";
  scene.click(entry("th"));
  EXPECT_EQ(localization.current(), "th");
}

TEST_F(LanguageSheetUiTest, ChoosingALanguageSwitchesStoresLogsAndCloses) {
  open();
  scene.click(entry("fr"));
  EXPECT_EQ(localization.current(), "fr");
  EXPECT_EQ(QSettings().value("locale").toString(), "fr");
  EXPECT_EQ(logged, 1);
  EXPECT_EQ(controller.openCount(), 0);

  // Opened again, it speaks French and checks French.
  scene.settle();
  open();
  // The names come from the texts of the chosen language: the same row reads "French" under en-US.
  EXPECT_EQ(label("fr"), QString::fromUtf8("Français"));
  EXPECT_TRUE(checked("fr"));
  EXPECT_FALSE(checked("en-US"));

  // The current language again: the sheet closes and nothing changes.
  scene.click(entry("fr"));
  EXPECT_EQ(localization.current(), "fr");
  EXPECT_EQ(controller.openCount(), 0);
}

}  // namespace

namespace {

// A sheet opened over another, and closed again, leaves the one below as it
// was: its content is not built anew, so what the member was doing on it
// (a tap on one of its rows) still counts.
TEST_F(SheetsUiTest, ASheetOpenedOverAnotherLeavesTheOneBelowAsItWas) {
  QQmlComponent* menu = component(R"(Column {
      width: parent ? parent.width : 300
      Rectangle { objectName: "menuRow"; width: parent.width; height: 52; color: "#ddd" }
  })");
  QQmlComponent* notice = component(R"(Column {
      width: parent ? parent.width : 300
      Rectangle { objectName: "noticeRow"; width: parent.width; height: 120; color: "#bbb" }
  })");
  controller.openAppBottomSheet(menu);
  scene.settle();
  // A QPointer turns null when its item is destroyed, so it shows whether the lower content was
  // thrown away.
  QPointer<QQuickItem> row = scene.find("menuRow");
  ASSERT_FALSE(row.isNull());
  auto* over = controller.openAppBottomSheet(notice);
  scene.settle();
  EXPECT_FALSE(row.isNull()) << "the sheet below keeps its content";
  // A rebuilt row would have the same object name, so the pointers are compared and not just the
  // lookup.
  EXPECT_EQ(scene.find("menuRow"), row.data());
  QMetaObject::invokeMethod(over, "dismiss");
  scene.settle();
  EXPECT_FALSE(row.isNull());
  EXPECT_EQ(controller.openCount(), 1);
}

}  // namespace
