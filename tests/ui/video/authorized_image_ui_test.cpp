// A picture of the core API in a real window over the local backend: it is
// fetched with the member's token and shown; shown again, it comes from the
// bytes kept by address without a second fetch; bytes that are no picture
// fail and are not kept, so that the next try fetches again; and another
// member fetches the picture anew.

#include "ui/dashboard/shell_fixture.h"

#include "data/api/token_notifier.h"
#include "features/video/authorized_images.h"

#include <QBuffer>
#include <QQuickView>
#include <QTest>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

constexpr int kImageReady = 1;  // Image.Ready
constexpr int kImageError = 3;  // Image.Error
const QString kPicturePath = QStringLiteral("/api/images/picture-1/url");

QByteArray png(QColor colour) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class AuthorizedImageUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    server.route("GET", QStringLiteral("/api/images/<id>/url"), [](const devserver::HttpRequest&) {
      return devserver::HttpResponse::bytes(png(Qt::red), "image/png");
    });
    setToken(QStringLiteral("token-1"));
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installAuthorizedImages(view->engine(), *container);
    view->resize(80, 60);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  void setToken(const QString& token) { wait(container->notifier(tokenProvider).setToken(token)); }

  // A new picture item for picture-1 (the one before is gone).
  void showPicture() {
    picture.reset();
    picture = makePicture();
  }
  std::unique_ptr<QQuickItem> makePicture(const QByteArray& extra = {}) {
    QQmlComponent component(view->engine());
    component.setData("import QtQuick\nimport Quorvel\n"
                      "AuthorizedImage { width: 80; height: 60; imageId: \"picture-1\"" + extra + " }",
                      QUrl(QStringLiteral("qrc:/authorized_image_test.qml")));
    std::unique_ptr<QQuickItem> made(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    if (made) made->setParentItem(view->contentItem());
    return made;
  }
  QObject* image() const { return findIn(picture.get(), QLatin1String("authorizedPicture")); }
  static int statusOf(QQuickItem* item) {
    return findIn(item, QLatin1String("authorizedPicture"))->property("status").toInt();
  }
  bool waitForStatus(int status) const {
    return QTest::qWaitFor([&] { return image()->property("status").toInt() == status; }, 10000);
  }
  QList<devserver::HttpRequest> fetches() const { return server.requestLog().matching("GET", kPicturePath); }

  std::unique_ptr<QQuickView> view;
  std::unique_ptr<QQuickItem> picture;
};

TEST_F(AuthorizedImageUiTest, APictureShownAgainComesFromItsKeptBytes) {
  showPicture();
  ASSERT_TRUE(waitForStatus(kImageReady));
  EXPECT_EQ(image()->property("sourceSize").toSize(), QSize(40, 30));
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->grabWindow().pixel(40, 30) == qRgb(255, 0, 0); }, 10000))
      << "the picture is not on screen";
  ASSERT_EQ(fetches().size(), 1);
  EXPECT_EQ(fetches().first().header("Authorization"), "Bearer token-1");

  showPicture();
  ASSERT_TRUE(waitForStatus(kImageReady));
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->grabWindow().pixel(40, 30) == qRgb(255, 0, 0); }, 10000));
  EXPECT_EQ(fetches().size(), 1) << "a kept picture was fetched again";
}

TEST_F(AuthorizedImageUiTest, BytesThatAreNoPictureFailAndAreNotKept) {
  server.script("GET", kPicturePath,
                devserver::ScriptedAnswer::response(devserver::HttpResponse::bytes("not an image", "image/png")));
  showPicture();
  ASSERT_TRUE(waitForStatus(kImageError));
  EXPECT_EQ(image()->property("status").toInt(), kImageError);

  // The next try fetches again, and this time gets a picture.
  picture->setProperty("reload", 1);
  ASSERT_TRUE(waitForStatus(kImageReady));
  EXPECT_EQ(fetches().size(), 2);
}

TEST_F(AuthorizedImageUiTest, AnotherMemberFetchesThePictureAnew) {
  showPicture();
  ASSERT_TRUE(waitForStatus(kImageReady));
  setToken(QStringLiteral("token-2"));
  showPicture();
  ASSERT_TRUE(waitForStatus(kImageReady));
  const QList<devserver::HttpRequest> asked = fetches();
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked.last().header("Authorization"), "Bearer token-2");
}

// Two pictures of one image: a tap on the refresh of one reloads both, and
// without `autoRetry` a failure waits for that tap however long it is left.
TEST_F(AuthorizedImageUiTest, AReloadCountsForTheImageAndAFailureWaitsForATapByDefault) {
  server.script("GET", kPicturePath,
                devserver::ScriptedAnswer::response(devserver::HttpResponse::bytes("not an image", "image/png")), 2);
  showPicture();
  std::unique_ptr<QQuickItem> second = makePicture("; x: 0; y: 0");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusOf(picture.get()) == kImageError && statusOf(second.get()) == kImageError; },
                              10000));
  EXPECT_FALSE(picture->property("autoRetry").toBool());
  clock.advance(std::chrono::minutes(2));
  QCoreApplication::processEvents();
  EXPECT_EQ(picture->property("reload").toInt(), 0) << "no automatic retry";
  EXPECT_EQ(second->property("reload").toInt(), 0);

  QMetaObject::invokeMethod(qobject_cast<QQuickItem*>(findIn(picture.get(), QLatin1String("authorizedPictureRefresh"))),
                            "clicked");
  EXPECT_EQ(picture->property("reload").toInt(), 1);
  EXPECT_EQ(second->property("reload").toInt(), 1) << "the other picture of the image reloads too";
  EXPECT_TRUE(QTest::qWaitFor([&] { return statusOf(picture.get()) == kImageReady && statusOf(second.get()) == kImageReady; },
                              10000));
}

}  // namespace
