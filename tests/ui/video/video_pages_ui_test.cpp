// The reels and the video posts in a real window over the local backend,
// with players that play nothing: each page shows its post (author, text,
// reactions), the post is fetched once and a reaction shows at once, the
// swipe hint stays until it is seen, and a zoomable picture doubles around
// a double tap.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/support_dao.h"
#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "devserver/video_routes.h"
#include "env/navigation/app_routes.h"
#include "features/video/video_pager_state.h"
#include "features/video/video_playback.h"

#include <QQuickView>
#include <QTest>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

class SilentPlayer final : public VideoController {
 public:
  explicit SilentPlayer(QString address) { address_ = std::move(address); }
  QCoro::Task<void> initialise() override { co_return; }
  void setLooping(bool) override {}
  void play() override { current.playing = true; }
  void pause() override { current.playing = false; }
  void seekTo(std::chrono::microseconds position) override { current.position = position; }
  void setVolume(double volume) override { current.volume = volume; }
  VideoValue value() const override { return current; }
  VideoValue current{.duration = std::chrono::seconds(20)};
};

class VideoPagesUiTest : public ShellFixture {
 protected:
  std::vector<core::Override> extraOverrides() override {
    std::vector<core::Override> list;
    list.push_back(videoControllerFactoryProvider.overrideWithValue(VideoControllerFactory(
        [](const QString& address) -> std::unique_ptr<VideoController> { return std::make_unique<SilentPlayer>(address); })));
    return list;
  }
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(8);
    videos = std::make_shared<devserver::VideoStore>(*feed, 9);
    auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, feed, anyone);
    devserver::installPostRoutes(server, feed, anyone);
    devserver::installVideoRoutes(server, videos, anyone, feed);
    signIn();
    showRouter(QSize(480, 860));
  }

  template <class F>
  bool until(F&& condition) {
    return waitUntil([&] {
      clock.advance(60ms);
      return condition();
    });
  }
  VideoPagerState* pager(const char* page) {
    QQuickItem* item = find(QLatin1String(page));
    return item ? item->findChild<VideoPagerState*>() : nullptr;
  }
  // A named item on the page of index i of the pager.
  QQuickItem* onPage(int index, const char* name) {
    QQuickItem* page = find(QStringLiteral("reel:%1").arg(index));
    return page ? qobject_cast<QQuickItem*>(findIn(page, QLatin1String(name))) : nullptr;
  }
  std::optional<QString> configValue(const QString& key) {
    const std::optional<ConfigTableData> row = wait(container->read(supportDaoProvider)->getConfig(key));
    return row ? row->value : std::nullopt;
  }
  QString idOf(int n) const { return videos->posts.at(n).value(QStringLiteral("id")).toString(); }
  qsizetype postRequests(const QString& id) const {
    return server.requestLog().count("GET", QStringLiteral("/api/posts/") + id);
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::VideoStore> videos;
};

TEST_F(VideoPagesUiTest, AReelShowsItsPostAndTheSwipeHintStaysUntilGotIt) {
  wait(router->push(ReelsRoute()));
  ASSERT_TRUE(until([&] { return pager("page:ReelsRoute") && !pager("page:ReelsRoute")->entryList().isEmpty(); }));
  const QJsonObject first = videos->posts.first();
  ASSERT_TRUE(until([&] { return shown(onPage(0, "videoPostOwnerName")); }));
  EXPECT_EQ(onPage(0, "videoPostOwnerName")->property("text").toString(),
            first.value(QStringLiteral("owner")).toObject().value(QStringLiteral("full_name")).toString());
  EXPECT_EQ(onPage(0, "videoPostBody")->property("plainText").toString(), first.value(QStringLiteral("body")).toString());
  EXPECT_TRUE(shown(onPage(0, "reactionLike")));
  EXPECT_FALSE(shown(onPage(0, "videoPostClose"))) << "the reels have no close button";
  EXPECT_TRUE(until([&] { return postRequests(idOf(0)) == 1; })) << "the post is fetched by id";

  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("videoPageOverlayHint"))); }));
  click(find(QStringLiteral("swipeHintGotIt")));
  EXPECT_TRUE(until([&] { return !shown(find(QStringLiteral("videoPageOverlayHint"))); }));
  EXPECT_TRUE(until([&] { return configValue(QStringLiteral("swipeHintOverlayShown")) == QStringLiteral("true"); }));
  EXPECT_EQ(pager("page:ReelsRoute")->currentIndex(), 0) << "got it stays on the reel";

}

TEST_F(VideoPagesUiTest, ASwipeUpOnTheHintMovesToTheNextReel) {
  wait(router->push(ReelsRoute()));
  QQuickItem* hint = nullptr;
  ASSERT_TRUE(until([&] {
    hint = find(QStringLiteral("videoPageOverlayHint"));
    return shown(hint);
  }));
  QQuickWindow* window = hint->window();
  const QPoint from = hint->mapToScene(QPointF(hint->width() / 2, hint->height() * 0.8)).toPoint();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(window, from - QPoint(0, 40 * step), 16);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 160), 16);
  EXPECT_TRUE(until([&] { return pager("page:ReelsRoute")->currentIndex() == 1; }));
  EXPECT_TRUE(until([&] { return !shown(find(QStringLiteral("videoPageOverlayHint"))); }));
  EXPECT_TRUE(until([&] { return configValue(QStringLiteral("swipeHintOverlayShown")).has_value(); }));
}

TEST_F(VideoPagesUiTest, AVideoPostShowsItsPostAndALikeShowsAtOnce) {
  QJsonObject json = videos->posts.at(4);
  json.insert(QStringLiteral("like_count"), 2);
  json.insert(QStringLiteral("is_liked"), false);
  feed->putPost(json);
  const QString id = json.value(QStringLiteral("id")).toString();
  const QString channelId = json.value(QStringLiteral("group")).toObject().value(QStringLiteral("id")).toString();
  push(QStringLiteral("LandingRoute"));
  wait(router->push(VideoPostRoute(VideoPostRouteArgs{.post = core::BoxedValue<PostModel>(PostModel::fromJson(json)),
                                                      .channelId = channelId,
                                                      .sourceType = QStringLiteral("channel_feed"),
                                                      .sourceId = channelId})));
  ASSERT_TRUE(until([&] { return shown(onPage(0, "reactionLike")); }));
  EXPECT_TRUE(shown(onPage(0, "videoPostClose")));
  EXPECT_TRUE(until([&] { return postRequests(id) == 1; }));
  auto likes = [&] {
    QQuickItem* like = onPage(0, "reactionLike");
    QQuickItem* count = like ? qobject_cast<QQuickItem*>(findIn(like, QStringLiteral("reactionCount"))) : nullptr;
    return count ? count->property("text").toString() : QString();
  };
  EXPECT_TRUE(until([&] { return likes() == QStringLiteral("2"); }));

  pager("page:VideoPostRoute")->toggleReaction(id, QStringLiteral("like"));
  EXPECT_TRUE(until([&] { return likes() == QStringLiteral("3"); }));
  EXPECT_TRUE(until([&] {
    return server.requestLog().count("POST", QStringLiteral("/api/posts/") + id + QStringLiteral("/likes")) == 1;
  }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("POST_VIEW")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("POST_VIEW")).value(QStringLiteral("meta")).toObject()
                .value(QStringLiteral("source_type")).toString(),
            QStringLiteral("channel_feed"));

  click(onPage(0, "videoPostClose"));
  EXPECT_TRUE(until([&] { return !router->top() || router->top()->name() != QLatin1String("VideoPostRoute"); }));
}

TEST(AuthorizedImageZoom, ADoubleTapDoublesAroundThePointAndASecondOneReturns) {
  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(view.engine());
  component.setData("import QtQuick\nimport Quorvel\nAuthorizedImage { width: 300; height: 200; zoomable: true }",
                    QUrl(QStringLiteral("qrc:/zoom_test.qml")));
  std::unique_ptr<QQuickItem> image(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_NE(image, nullptr) << component.errorString().toStdString();
  image->setParentItem(view.contentItem());
  view.resize(300, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* zoom = image->findChild<QQuickItem*>(QStringLiteral("authorizedZoom"));
  ASSERT_NE(zoom, nullptr);

  auto doubleTap = [&](QPoint at) {
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
  };
  doubleTap(QPoint(60, 40));
  EXPECT_TRUE(image->property("zoomed").toBool());
  EXPECT_DOUBLE_EQ(zoom->scale(), 2.0);
  // The tapped point stays where it was.
  EXPECT_EQ(zoom->mapToItem(image.get(), QPointF(60, 40)), QPointF(60, 40));
  doubleTap(QPoint(200, 150));
  EXPECT_FALSE(image->property("zoomed").toBool());
  EXPECT_DOUBLE_EQ(zoom->scale(), 1.0);
  EXPECT_EQ(zoom->position(), QPointF(0, 0));
}

}  // namespace
