// A video's preview in a real window over the local backend: the animated
// GIF preview plays (its frames follow one another on screen), fetched with
// the member's token, which does not follow a redirect to the storage;
// while the preview loads the still shows, and a failed preview offers a
// refresh icon that loads it again.

#include "ui/dashboard/shell_fixture.h"

#include "data/api/token_notifier.h"
#include "devserver/feed_routes.h"
#include "devserver/gif_writer.h"
#include "devserver/video_routes.h"
#include "features/video/authorized_images.h"

#include <QJsonArray>
#include <QPainter>
#include <QQuickView>
#include <QTest>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

// Held as an int because the tests read the item's status through the property system, with
// toInt().
constexpr int kReady = AuthorizedAnimatedImage::Ready;

// The fixture signs in over a local backend and leaves loading to show(), which creates the QML
// item; a test therefore scripts its server answers first. The thumbnail is declared after the
// view, so it is destroyed before the engine that created it.
class VideoThumbnailUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(4);
    videos = std::make_shared<devserver::VideoStore>(*feed, 3);
    // The predicate holds only for this exact header value, which is the token stored just below.
    devserver::installVideoRoutes(server, videos, [](const devserver::HttpRequest& request) {
      return request.header("Authorization") == "Bearer token-1";
    });
    // The token is stored before a test can call show(), so the first image request can already
    // carry it.
    wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
    // The id of the first video in the first post goes into both the QML source and the request
    // paths the tests match.
    videoId = videos->posts.first()
                  .value(QStringLiteral("videos")).toArray().first().toObject()
                  .value(QStringLiteral("id")).toString();
  }

  // The preview of the first video, 356 × 200, in a window of its own.
  void show() {
    view = std::make_unique<QQuickView>();
    // The import path and the image support are set on the engine before setData(), which resolves
    // the imports of the QML text.
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installAuthorizedImages(view->engine(), *container);
    QQmlComponent component(view->engine());
    component.setData(QStringLiteral("import QtQuick\nimport Quorvel\n"
                                     "VideoThumbnailImage { width: 356; height: 200; requestWidth: 356; "
                                     "requestHeight: 200; blurHash: \"LEHV6nWB2yk8pyo0adR*.7kCMdnj\"; "
                                     "videoId: \"%1\" }")
                          .arg(videoId)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/thumbnail_test.qml")));
    // create() hands its object to the caller, so the smart pointer owns it. If the QML does not
    // compile, or its root is no item, the pointer is null and the assertion prints the
    // component's errors.
    thumbnail.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(thumbnail, nullptr) << component.errorString().toStdString();
    // A visual parent puts the item into the window's scene but does not take ownership, so the
    // smart pointer still deletes it.
    thumbnail->setParentItem(view->contentItem());
    view->resize(356, 200);
    view->show();
    // The tests grab pixels and send clicks, and both need the window on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  // Looks the item up afresh on each call, so a polling test sees the present tree rather than an
  // old pointer.
  QQuickItem* part(const char* name) const {
    return qobject_cast<QQuickItem*>(findIn(thumbnail.get(), QLatin1String(name)));
  }
  int previewStatus() const { return part("videoThumbnailPreview")->property("status").toInt(); }
  // The still and the animated preview ask the same path and differ only in the type query item,
  // jpg or gif, so the log is filtered by it.
  QList<devserver::HttpRequest> thumbnailRequests(const QString& type) const {
    QList<devserver::HttpRequest> found;
    for (const devserver::HttpRequest& request : server.requestLog().matching(
             "GET", QStringLiteral("/api/videos/") + videoId + QStringLiteral("/thumbnail-url"))) {
      if (request.queryItem(QStringLiteral("type")) == type) found.append(request);
    }
    return found;
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::VideoStore> videos;
  QString videoId;
  std::unique_ptr<QQuickView> view;
  std::unique_ptr<QQuickItem> thumbnail;
};

// Each frame is one flat colour, so a single pixel in the middle of the window tells which frame
// is showing. The storage is a second server with a request log of its own, which shows what
// headers followed the redirect.
TEST_F(VideoThumbnailUiTest, TheAnimatedPreviewPlaysAndItsTokenStaysWithTheApi) {
  // The API sends the preview on to a storage of another origin.
  devserver::DevServer storage;
  QList<QImage> frames;
  for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
    // Half of 356 × 200 on each side, so the frame keeps the proportions of the item.
    QImage frame(178, 100, QImage::Format_RGB32);
    frame.fill(colour);
    frames.append(frame);
  }
  // Three frames of 100 ms make one round about 300 ms long, far inside the ten-second waits
  // below.
  const QByteArray gif = devserver::encodeAnimatedGif(frames, 100ms);
  storage.route("GET", QStringLiteral("/stored/<name>"), [gif](const devserver::HttpRequest&) {
    return devserver::HttpResponse::bytes(gif, "image/gif");
  });
  ASSERT_TRUE(storage.start());
  // The redirect is scripted for two requests because the still and the preview both ask this
  // path.
  server.script("GET", QStringLiteral("/api/videos/<id>/thumbnail-url"),
                devserver::ScriptedAnswer::response(devserver::HttpResponse::empty(302).withHeader(
                    "Location", (storage.baseUrl().toString() + QStringLiteral("/stored/preview.gif")).toUtf8())),
                2);
  show();
  QQuickItem* preview = part("videoThumbnailPreview");
  ASSERT_TRUE(QTest::qWaitFor([&] { return previewStatus() == kReady; }, 10000));
  EXPECT_EQ(preview->property("frameCount").toInt(), 3);

  // The frames follow one another on screen.
  QSet<QRgb> seen;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Each poll adds the colour now showing, so the wait ends once all three have been seen,
        // in whatever order the polls caught them.
        seen.insert(view->grabWindow().pixel(178, 100));
        return seen.contains(qRgb(255, 0, 0)) && seen.contains(qRgb(0, 255, 0)) && seen.contains(qRgb(0, 0, 255));
      },
      10000))
      << "colours seen: " << seen.size();
  // After the last frame the preview starts again from the first.
  bool lastShown = false;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QRgb pixel = view->grabWindow().pixel(178, 100);
        // Red counts only after blue: polls of red, green, blue, red succeed at the second red,
        // not the first.
        if (pixel == qRgb(0, 0, 255)) lastShown = true;
        return lastShown && pixel == qRgb(255, 0, 0);
      },
      10000))
      << "the preview did not start again after its last frame";
  EXPECT_FALSE(shown(part("videoThumbnailRefresh")));

  const QList<devserver::HttpRequest> asked = thumbnailRequests(QStringLiteral("gif"));
  // The preview has been round at least once by now, so a single request shows that playing again
  // does not fetch again.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().header("Authorization"), "Bearer token-1");
  EXPECT_EQ(asked.first().queryItem(QStringLiteral("width")), QStringLiteral("356"));
  EXPECT_EQ(asked.first().queryItem(QStringLiteral("height")), QStringLiteral("200"));
  const QList<devserver::HttpRequest> stored = storage.requestLog().matching("GET", QStringLiteral("/stored/preview.gif"));
  ASSERT_FALSE(stored.isEmpty());
  for (const devserver::HttpRequest& request : stored) {
    EXPECT_TRUE(request.header("Authorization").isEmpty()) << "no token to the storage";
  }
}

// The local backend's own preview plays from its own origin.
TEST_F(VideoThumbnailUiTest, TheLocalBackendsPreviewPlays) {
  // Nothing is scripted here, so the backend's own routes answer.
  show();
  QQuickItem* preview = part("videoThumbnailPreview");
  ASSERT_TRUE(QTest::qWaitFor([&] { return previewStatus() == kReady; }, 10000));
  EXPECT_GT(preview->property("frameCount").toInt(), 1);
  // The frame is read rather than taken to be 0, since the animation may already have moved on
  // when the wait returns.
  const int first = preview->property("currentFrame").toInt();
  EXPECT_TRUE(QTest::qWaitFor([&] { return preview->property("currentFrame").toInt() != first; }, 10000));
}

TEST_F(VideoThumbnailUiTest, WhileThePreviewLoadsTheStillShows) {
  // Only the GIF file hangs, not the thumbnail-url path, so the still can finish while the preview
  // stays in loading.
  server.script("GET", QStringLiteral("/seed/thumbnails/") + videoId + QStringLiteral(".gif"),
                devserver::ScriptedAnswer::hang(), 1);
  show();
  QQuickItem* still = part("videoThumbnailStill");
  ASSERT_TRUE(QTest::qWaitFor([&] { return still->property("status").toInt() == 1; }, 10000));  // Image.Ready
  EXPECT_TRUE(shown(still));
  EXPECT_TRUE(shown(part("videoThumbnailLoading")));
  const QList<devserver::HttpRequest> asked = thumbnailRequests(QStringLiteral("jpg"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().queryItem(QStringLiteral("width")), QStringLiteral("356"));
  EXPECT_EQ(asked.first().header("Authorization"), "Bearer token-1");
  // The preview must still be pending here, or the checks above would not have covered the loading
  // state.
  EXPECT_NE(previewStatus(), kReady);
}

TEST_F(VideoThumbnailUiTest, AFailedPreviewIsLoadedAgainByItsRefreshIcon) {
  // One failure is scripted, so the request made by the refresh gets the backend's usual GIF.
  server.script("GET", QStringLiteral("/seed/thumbnails/") + videoId + QStringLiteral(".gif"),
                devserver::ScriptedAnswer::status(500), 1);
  show();
  QQuickItem* refresh = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The item found by the last poll is kept for the click below.
        refresh = part("videoThumbnailRefresh");
        return shown(refresh);
      },
      10000));
  EXPECT_FALSE(shown(part("videoThumbnailLoading")));
  // mouseClick() takes window coordinates, so the icon's centre is mapped from its own coordinates
  // to the scene.
  const QPointF centre = refresh->mapToScene(QPointF(refresh->width() / 2, refresh->height() / 2));
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return previewStatus() == kReady; }, 10000));
  EXPECT_FALSE(shown(part("videoThumbnailRefresh")));
  // One request from the first load and one from the refresh: loading again starts at the API, not
  // at the address it led to before.
  EXPECT_EQ(thumbnailRequests(QStringLiteral("gif")).size(), 2);
  EXPECT_EQ(thumbnail->property("retry").toInt(), 1);
}

}  // namespace
