/*
 * Builds small QML snippets in a KitScene and compares what the views end up showing with fixed
 * values. C++ objects and strings reach the QML as context properties, set before load() because
 * the snippets refer to them by name. Items are then found by objectName and read through their
 * QML properties, after settle() where a click, a signal or a failed picture has to take effect
 * first. The address checks on LinkOpener run without a scene and listen to its failed signal.
 */
#include "core/async/fake_clock.h"
#include "kit_scene.h"
#include "kit/link_opener.h"
#include "kit/url_launcher.h"

#include <QImage>

namespace {

TEST(UserAvatarUiTest, InitialsWithoutPictureAndNothingWithoutName) {
  KitScene scene;
  scene.load(R"(Item {
      UserAvatar { objectName: "named"; name: "alpha beta gamma"; radius: 30 }
      UserAvatar { objectName: "nameless"; y: 100 }
  })");
  auto* named = scene.find("named");
  // The diameter: radius 30 gives 2 * 30 = 60, and requestedWidth is expected to be the same
  // number.
  EXPECT_EQ(named->width(), 60);
  EXPECT_EQ(named->property("requestedWidth").toInt(), 60);
  auto* initials = named->findChild<QQuickItem*>("avatarInitials");
  // Two initials at most: "alpha beta gamma" gives A and B in capitals, and the third word adds
  // nothing.
  EXPECT_EQ(initials->property("text").toString(), "AB");
  EXPECT_TRUE(initials->isVisible());
  EXPECT_FALSE(scene.find("nameless")->findChild<QQuickItem*>("avatarOuter")->isVisible());
}

TEST(UserAvatarUiTest, APictureThatFailsToLoadShowsTheInitials) {
  KitScene scene;
  scene.load(R"(Item {
      UserAvatar { objectName: "broken"; name: "grace"; imageSource: "file:///nonexistent/picture.png" }
  })");
  auto* broken = scene.find("broken");
  auto* picture = broken->findChild<QQuickItem*>("avatarPicture");
  // The load may fail some time after load() returns, so the status is polled. The checks below
  // mean something once the error has been reported.
  QTRY_COMPARE(picture->property("status").toInt(), 3 /* Image.Error */);
  scene.settle();
  EXPECT_FALSE(picture->isVisible());
  EXPECT_TRUE(broken->findChild<QQuickItem*>("avatarInitialsCircle")->isVisible());
  EXPECT_EQ(broken->findChild<QQuickItem*>("avatarInitials")->property("text").toString(), "G");
}

// Accepts each address and records it, so a test can compare what would have been opened without
// starting a browser.
class SharedRecordingLauncher : public quorvel::UrlLauncher {
 public:
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override { return true; }
  bool launch(const QUrl& url) override {
    launched << url;
    return true;
  }
};

TEST(LinkifiedTextUiTest, ShowsLinksWithoutSchemeAndATapOpensTheAddress) {
  KitScene scene({600, 200});
  quorvel::LinkOpener opener;
  SharedRecordingLauncher launcher;
  opener.setLauncher(&launcher);
  scene.context()->setContextProperty("linkOpener", &opener);
  auto* root = scene.load(R"(Item {
      LinkifiedText { objectName: "text"; width: 600; opener: linkOpener; plainText: "Visit www.example.com." }
  })");
  ASSERT_NE(root, nullptr);
  auto* text = scene.find("text");
  const QString html = text->property("text").toString();
  EXPECT_TRUE(html.contains("href=\"http://www.example.com\"")) << html.toStdString();
  EXPECT_TRUE(html.contains(">www.example.com</a>."));
  // A tap on the link: the link begins after "Visit ".
  QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                    text->mapToScene(QPointF(70, text->height() / 2)).toPoint());
  scene.settle();
  EXPECT_EQ(launcher.launched, QList<QUrl>{QUrl("http://www.example.com")});
}

// The launcher's canLaunch() agrees to everything, so an empty list shows that LinkOpener itself
// refused both addresses, through launchUrl() as well as openLink().
TEST(LinkOpenerUiTest, UnsafeAddressesFailAndLaunchNothing) {
  quorvel::LinkOpener opener;
  SharedRecordingLauncher launcher;
  opener.setLauncher(&launcher);
  opener.setGeneralErrorText("Something went wrong.");
  QStringList failures;
  QObject::connect(&opener, &quorvel::LinkOpener::failed, [&](const QString& text) { failures << text; });
  opener.launchUrl("file:///etc/passwd");
  opener.openLink("javascript:alert(1)", "javascript:alert(1)");
  EXPECT_TRUE(launcher.launched.isEmpty());
  // Each message is the general error text, a space and the refused address, one for each call and
  // in call order.
  EXPECT_EQ(failures, (QStringList{"Something went wrong. file:///etc/passwd", "Something went wrong. javascript:alert(1)"}));
}

TEST(TimeLabelUiTest, ShowsTheTranslatedRelativeText) {
  quorvel::core::FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC));
  quorvel::core::ScopedClockOverride override(clock);
  KitScene scene;
  // Three hours before the fixed noon, so 09:00 UTC. The clock override is already in place when
  // the label is built.
  scene.context()->setContextProperty("then", clock.now().addSecs(-3 * 3600));
  scene.load(R"(Item {
      Component.onCompleted: Kit.texts = { "4_4_view_posts_common_hoursAgo_many": "{x} hours ago" }
      TimeLabel { objectName: "label"; time: then }
  })");
  EXPECT_EQ(scene.find("label")->property("text").toString(), "3 hours ago");
}

TEST(SeeMoreTextUiTest, TogglesBetweenShortAndWhole) {
  KitScene scene({800, 600});
  // 250 characters are more than the 200 that the short form keeps, so the text ends in "... " and
  // a link.
  scene.context()->setContextProperty("longText", QString(250, 'a'));
  scene.load(R"(Item {
      SeeMoreText { objectName: "see"; width: 800; fullText: longText; seeMoreLabel: "See more"; seeLessLabel: "See less" }
  })");
  auto* view = scene.find("see");
  EXPECT_TRUE(view->property("text").toString().contains(QString(200, 'a') + "... <a"));
  EXPECT_TRUE(view->property("text").toString().contains("See more"));
  // Emits the signal directly, so the check does not depend on where the link is drawn.
  QMetaObject::invokeMethod(view, "linkActivated", Q_ARG(QString, "toggle"));
  scene.settle();
  EXPECT_TRUE(view->property("expanded").toBool());
  EXPECT_TRUE(view->property("text").toString().contains("See less"));
}

TEST(ExpandablePostTextUiTest, AShortenedBodyKeepsItsLineBreaksAndShowsMarkupAsTyped) {
  KitScene scene({800, 600});
  // Three lines, then enough text to be cut at 400 characters.
  const QString body = QStringLiteral("Line one\nLine two <b>not bold</b> & more\nLine three ") + QString(420, 'b');
  // The line beginnings take 9 + 32 + 11 = 52 characters, so the body is 472 long and the cut at
  // 400 falls among the b's, after both line breaks.
  scene.context()->setContextProperty("body", body);
  scene.context()->setContextProperty("shortBody", QStringLiteral("First\nSecond\nThird"));
  ASSERT_NE(scene.load(R"(Column {
      width: 800
      ExpandablePostText {
          objectName: "long"; width: 800; fullText: body; seeMoreLabel: "See more"; seeLessLabel: "See less"
          opener: LinkOpener {}
      }
      ExpandablePostText {
          objectName: "short"; width: 800; fullText: shortBody; seeMoreLabel: "See more"; seeLessLabel: "See less"
          opener: LinkOpener {}
      }
      ExpandablePostText {
          objectName: "oneLineBody"; width: 800; fullText: "First"; seeMoreLabel: "See more"; seeLessLabel: "See less"
          opener: LinkOpener {}
      }
  })"), nullptr);
  auto* longBody = scene.find("long")->findChild<QQuickItem*>("postBodyCollapsed");
  auto* shortBody = scene.find("short")->findChild<QQuickItem*>("postBodyCollapsed");
  ASSERT_NE(longBody, nullptr);
  ASSERT_NE(shortBody, nullptr);
  const QString shown = longBody->property("text").toString();
  // Line breaks become <br>, while "<" and "&" are escaped so that the typed tag is shown and not
  // applied. The ">" stays as it is.
  EXPECT_TRUE(shown.startsWith("Line one<br>Line two &lt;b>not bold&lt;/b> &amp; more<br>Line three ")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("... <a")) << "cut, with the see-more link";
  EXPECT_EQ(shortBody->property("text").toString(), QStringLiteral("First<br>Second<br>Third"));
  // Drawn on three lines: three times as high as one line of the same text.
  auto* oneLine = scene.find("oneLineBody")->findChild<QQuickItem*>("postBodyCollapsed");
  ASSERT_NE(oneLine, nullptr);
  // Three lines should give a ratio near 3. The limit of 2.5 leaves room for rounding and still
  // rules out two lines.
  EXPECT_GT(shortBody->height(), 2.5 * oneLine->height());
}

}  // namespace
