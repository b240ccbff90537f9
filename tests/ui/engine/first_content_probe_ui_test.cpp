/*
 * Checks which item of a Qt Quick scene the probe takes as visible content, and when it reports
 * that content to a trace file. A small scene helper builds an item tree from QML text inside a
 * real window. The table of cases searches that tree directly without showing the window, while
 * the reporting test draws frames one by one and reads the trace file between them. The probe is
 * set up through two environment variables, which belong to the whole process, so the tests clear
 * them again.
 */
#include "engine/first_content_probe.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using quorvel::FirstContentProbe;

namespace {

constexpr QSize kWindow(400, 300);

// A window of kWindow showing the given QML item.
class Scene {
 public:
  // A failure added in a constructor does not stop the test, so root() can still be null
  // afterwards and callers must check it before find().
  explicit Scene(const QByteArray& qml) {
    window_.resize(kWindow);
    QQmlComponent component(&engine_);
    component.setData("import QtQuick\n" + qml, QUrl(QStringLiteral("qrc:/probe_scene.qml")));
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root_) ADD_FAILURE() << component.errorString().toStdString();
    // This sets only the visual parent; root_ keeps ownership of the item.
    if (root_) root_->setParentItem(window_.contentItem());
  }
  QQuickWindow& window() { return window_; }
  QQuickItem* root() const { return root_.get(); }
  QQuickItem* find(const char* name) const { return root_->findChild<QQuickItem*>(QString::fromLatin1(name)); }
  // Shows the window if needed and waits for the next frame it draws.
  bool nextFrame() {
    // The spy is connected before the window is shown or updated, so a frame swapped early is
    // still counted.
    QSignalSpy swapped(&window_, &QQuickWindow::frameSwapped);
    if (!window_.isVisible()) window_.show();
    // Asks for a frame even when nothing in the scene has changed; without it the wait could run
    // out.
    window_.update();
    return swapped.wait(5000);
  }

 private:
  // Members are destroyed in reverse order: the item first, then the window, and the engine that
  // created the item last.
  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> root_;
};

struct Case {
  const char* what;
  const char* qml;
  // A name ending in a colon is expected to match as a prefix, any other only as a whole: "card:"
  // finds "card:7", "card" does not.
  const char* name;
  const char* found;  // the object name found, or null
};

TEST(FirstContentProbeUiTest, FindsOnlyContentAPersonSees) {
  const Case cases[] = {
      {"a shown text", "Item { Text { objectName: \"t\"; text: \"Hello\" } }", "t", "t"},
      {"hidden", "Item { Text { objectName: \"t\"; text: \"Hello\"; visible: false } }", "t", nullptr},
      {"under a transparent parent", "Item { opacity: 0; Text { objectName: \"t\"; text: \"Hello\" } }", "t",
       nullptr},
      {"outside the window", "Item { Text { objectName: \"t\"; x: 900; text: \"Hello\" } }", "t", nullptr},
      {"clipped away", "Item { width: 100; height: 100; clip: true; Text { objectName: \"t\"; y: 150; text: \"Hi\" } }",
       "t", nullptr},
      {"partly clipped", "Item { width: 100; height: 100; clip: true; Text { objectName: \"t\"; y: 90; text: \"Hi\" } }",
       "t", "t"},
      {"a text not set yet", "Item { Text { objectName: \"t\"; width: 50; height: 20; text: \"\" } }", "t", nullptr},
      {"no size", "Item { Rectangle { objectName: \"r\" } }", "r", nullptr},
      {"an item without a text", "Item { Rectangle { objectName: \"r\"; width: 10; height: 10 } }", "r", "r"},
      {"a name's start", "Item { Rectangle { objectName: \"card:7\"; width: 10; height: 10 } }", "card:", "card:7"},
      {"a whole name is not a start", "Item { Rectangle { objectName: \"card:7\"; width: 10; height: 10 } }", "card",
       nullptr},
      {"the first shown of several",
       "Item { Rectangle { objectName: \"card:1\"; width: 10; height: 10; visible: false }\n"
       "       Rectangle { objectName: \"card:2\"; width: 10; height: 10 } }",
       "card:", "card:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene(c.qml);
    ASSERT_NE(scene.root(), nullptr);
    QQuickItem* found = FirstContentProbe::findContent(scene.window().contentItem(), c.name, kWindow);
    if (c.found) {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->objectName(), QString::fromLatin1(c.found));
    } else {
      // The message is evaluated only when the check fails, and found is then not null.
      EXPECT_EQ(found, nullptr) << found->objectName().toStdString();
    }
  }
}

// The report goes out with the first frame that shows the content, once,
// and names the renderer that drew it.
TEST(FirstContentProbeUiTest, ReportsTheFirstFrameThatShowsTheContentOnce) {
  QTemporaryDir folder;
  const QString trace = folder.filePath(QStringLiteral("trace"));
  // Both variables are unset right after attaching, yet the report is expected later, so the probe
  // has to take their values during the call.
  qputenv("QUORVEL_RUNNER_TRACE", QFile::encodeName(trace));
  qputenv("QUORVEL_TRACE_CONTENT", "card:");
  Scene scene("Item { Rectangle { objectName: \"card:1\"; width: 50; height: 50; visible: false } }");
  FirstContentProbe* probe = FirstContentProbe::attachIfAsked(&scene.window());
  qunsetenv("QUORVEL_RUNNER_TRACE");
  qunsetenv("QUORVEL_TRACE_CONTENT");
  ASSERT_NE(probe, nullptr);
  // Reads the file afresh on each call; a file that cannot be opened counts as no lines.
  const auto lines = [&] {
    QList<QByteArray> found;
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (!line.isEmpty()) found.append(line);
    }
    return found;
  };

  // A frame without the card: nothing reported yet.
  ASSERT_TRUE(scene.nextFrame());
  EXPECT_TRUE(lines().isEmpty());

  scene.find("card:1")->setVisible(true);
  ASSERT_TRUE(scene.nextFrame());
  // Read without polling: the line has to be in the file by the time nextFrame() returns.
  const QList<QByteArray> reported = lines();
  ASSERT_EQ(reported.size(), 1);
  const QByteArray expected = QByteArray::number(QCoreApplication::applicationPid()) + " first-content card:1 renderer=";
  EXPECT_TRUE(reported.first().startsWith(expected)) << reported.first().toStdString();
  // Being longer than the prefix shows that some renderer name follows it.
  EXPECT_GT(reported.first().size(), expected.size());

  // Later frames add nothing.
  scene.find("card:1")->setX(10);
  ASSERT_TRUE(scene.nextFrame());
  EXPECT_EQ(lines().size(), 1);
}

TEST(FirstContentProbeUiTest, WatchesNothingUnlessAsked) {
  // With the trace path set, only the absent content name can account for the null result.
  qunsetenv("QUORVEL_TRACE_CONTENT");
  qputenv("QUORVEL_RUNNER_TRACE", "/nonexistent/trace");
  QQuickWindow window;
  EXPECT_EQ(FirstContentProbe::attachIfAsked(&window), nullptr);
  qunsetenv("QUORVEL_RUNNER_TRACE");
}

}  // namespace
