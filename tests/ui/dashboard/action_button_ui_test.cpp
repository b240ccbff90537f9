/*
 * Shows one expanding action button, built from inline QML, in a real window and checks how its
 * label grows, replays, is measured and is cut. A test first calls show(), which sets the label
 * and waits for the window, and then reads the button's properties while expanded() waits for the
 * animation to end. The QML reaches the fixture's state through the shellScope context property,
 * which is set before the component is created.
 */
#include "ui/dashboard/shell_fixture.h"

#include "shell/dashboard/dashboard_refresh.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// An expanding action button alone in a window, as a page places it.
class ActionButtonUiTest : public ShellFixture {
 protected:
  void show(const QString& label, int width = 800) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("shellScope"), scope.get());
    window.resize(width, 400);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Quorvel\nItem { ExpandingActionButton { icon: \"plus\"; heroTag: \"home_page_fab_expanded\" } }",
                      QUrl(QStringLiteral("qrc:/fab_scene.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    // This sets the visual parent only. The item is still owned by root, which deletes it.
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    button()->setProperty("label", label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QQuickItem* button() { return root->findChild<QQuickItem*>(QStringLiteral("expandingActionButton")); }
  QQuickItem* labelBox() { return root->findChild<QQuickItem*>(QStringLiteral("expandingActionButtonLabelBox")); }
  double expansion() { return button()->property("expansion").toDouble(); }
  // Waits for exactly 1.0, the end of the animation, and answers false if that is not reached in
  // time.
  bool expanded() { return waitUntil([&] { return expansion() == 1.0; }); }

  void TearDown() override {
    // The item goes before the base fixture is taken down, because its QML can reach the fixture's
    // scope through shellScope.
    root.reset();
    ShellFixture::TearDown();
  }

  // Declared before root, so the engine is destroyed after the item it created.
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(ActionButtonUiTest, TheLabelGrowsOutOfTheIconWhenTheButtonAppears) {
  show(QStringLiteral("Share"));
  ASSERT_TRUE(expanded());
  const double measured = button()->property("measuredWidth").toDouble();
  EXPECT_GT(measured, 0);
  EXPECT_DOUBLE_EQ(labelBox()->width(), measured);
  EXPECT_EQ(button()->opacity(), 1.0);
}

TEST_F(ActionButtonUiTest, ANewResetTokenReplaysTheExpansionFromTheIconAlone) {
  show(QStringLiteral("Share"));
  ASSERT_TRUE(expanded());
  resetActionFab(*container);
  // The expansion was 1 just before, so a value below 0.5 can only come from a replay. Polling
  // could miss an exact 0.
  ASSERT_TRUE(waitUntil([&] { return expansion() < 0.5; })) << "it starts again from nothing";
  EXPECT_TRUE(expanded());
}

TEST_F(ActionButtonUiTest, ALongLabelIsCutAtTheWindowWidthLessAHundredAndNeverWraps) {
  show(QStringLiteral("Share something long with every channel you belong to and then some more words"), 400);
  ASSERT_TRUE(expanded());
  // The window is 400 wide, and 400 less 100 leaves 300 for the label.
  EXPECT_LE(labelBox()->width(), 300);
  EXPECT_LE(button()->width(), 368);
  auto* text = root->findChild<QQuickItem*>(QStringLiteral("expandingActionButtonLabel"));
  // The text would need more than 300, which shows that the limit cut it and not a short label.
  EXPECT_GT(text->property("implicitWidth").toDouble(), 300);
  EXPECT_LT(text->property("lineCount").toInt(), 2);
}

TEST_F(ActionButtonUiTest, ANewLabelIsMeasuredAgainWhileHidden) {
  show(QStringLiteral("Share"));
  ASSERT_TRUE(expanded());
  const double before = button()->property("measuredWidth").toDouble();
  button()->setProperty("label", QStringLiteral("Partager une publication"));
  // Read without a wait, so the button has to turn invisible in the same call that sets the label.
  EXPECT_EQ(button()->opacity(), 0.0) << "invisible until measured";
  ASSERT_TRUE(waitUntil([&] { return button()->opacity() == 1.0; }));
  EXPECT_GT(button()->property("measuredWidth").toDouble(), before);
}

}  // namespace
