// The video shelf above the All tab, in a real window over the local
// backend: a video whose blur hash is too short stays a plain tile, a video
// post just published joins the shelf, the banner of a post being published
// leaves the shelf its height, and the All tab's pull to refresh also
// reloads the shelf and the notifications.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/post_dao.h"
#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "devserver/video_routes.h"
#include "env/event_provider.h"
#include "features/feed/home_feed_state.h"

#include <QJsonArray>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

class HomeVideoShelfUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(12);
    videos = std::make_shared<devserver::VideoStore>(*feed, 4);
    // The first post's video has a blur hash too short to draw.
    QJsonObject first = videos->posts.first();
    QJsonArray list = first.value(QStringLiteral("videos")).toArray();
    QJsonObject video = list.first().toObject();
    video.insert(QStringLiteral("blur_hash"), QStringLiteral("L0"));
    list.replace(0, video);
    first.insert(QStringLiteral("videos"), list);
    videos->posts.replace(0, first);
    auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, feed, anyone);
    devserver::installPostRoutes(server, feed, anyone);
    devserver::installVideoRoutes(server, videos, anyone, feed);
    signIn();
    showRouter(QSize(600, 900));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
  }
  template <class F>
  bool until(F&& condition) {
    return waitUntil([&] {
      clock.advance(60ms);
      return condition();
    });
  }
  HomeFeedState* home() {
    QQuickItem* page = find(QStringLiteral("page:AllRoute"));
    return page ? page->property("feed").value<HomeFeedState*>() : nullptr;
  }
  static QString videoOf(const QJsonObject& post) {
    return post.value(QStringLiteral("videos")).toArray().first().toObject().value(QStringLiteral("id")).toString();
  }
  static QString attachmentOf(const QJsonObject& post) {
    return post.value(QStringLiteral("attachments")).toArray().first().toObject().value(QStringLiteral("id")).toString();
  }
  QQuickItem* tile(const QJsonObject& post) { return find(QStringLiteral("home_video_shelf_") + attachmentOf(post)); }
  QQuickItem* thumbnailOf(const QJsonObject& post) {
    QQuickItem* t = tile(post);
    return t ? qobject_cast<QQuickItem*>(findIn(t, QStringLiteral("shelfThumbnail"))) : nullptr;
  }
  qsizetype thumbnailRequests(const QJsonObject& post) const {
    return server.requestLog().count("GET", QStringLiteral("/api/videos/") + videoOf(post) + QStringLiteral("/thumbnail-url"));
  }
  qsizetype count(const char* path) const { return server.requestLog().count("GET", QLatin1String(path)); }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::VideoStore> videos;
};

TEST_F(HomeVideoShelfUiTest, AShortBlurHashLeavesAPlainTileWithoutThePreview) {
  const QJsonObject plain = videos->posts.at(0);
  const QJsonObject drawn = videos->posts.at(1);
  ASSERT_TRUE(until([&] { return shown(tile(plain)) && shown(tile(drawn)); }));
  ASSERT_TRUE(until([&] { return thumbnailRequests(drawn) > 0; })) << "a usable hash loads the preview";
  ASSERT_NE(thumbnailOf(plain), nullptr);
  EXPECT_FALSE(thumbnailOf(plain)->isVisible());
  EXPECT_TRUE(thumbnailOf(drawn)->isVisible());
  EXPECT_EQ(thumbnailRequests(plain), 0);
}

TEST_F(HomeVideoShelfUiTest, AVideoPostJustPublishedJoinsTheShelf) {
  ASSERT_TRUE(until([&] { return shown(tile(videos->posts.at(1))); }));
  // Published through the post routes: a post of the feed with a video.
  QJsonObject published = videos->posts.at(2);
  published.insert(QStringLiteral("id"), QStringLiteral("0190ffff-0000-7000-8000-00000000f001"));
  QJsonArray attachments = published.value(QStringLiteral("attachments")).toArray();
  QJsonObject attachment = attachments.first().toObject();
  attachment.insert(QStringLiteral("id"), QStringLiteral("0190ffff-0000-7000-8000-00000000f002"));
  attachments = QJsonArray{attachment};
  published.insert(QStringLiteral("attachments"), attachments);
  published.insert(QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
  feed->putPost(published);
  EXPECT_EQ(tile(published), nullptr);

  container->notifier(eventProvider).emitAppEvent(EventType::videoPostPublished);
  EXPECT_TRUE(until([&] { return shown(tile(published)); }));
}

// While a post is being published its banner stands above the home tab;
// the shelf under it keeps its full height and its tiles stay whole, and
// so they do once the post is out, the banner gone and the feed and the
// shelf reloaded with it.
TEST_F(HomeVideoShelfUiTest, TheUploadBannerLeavesTheShelfItsHeight) {
  resize(QSize(800, 600));
  const QJsonObject first = videos->posts.at(1);
  ASSERT_TRUE(until([&] { return shown(tile(first)); }));
  QQuickItem* shelf = find(QStringLiteral("homeVideoShelf"));
  ASSERT_TRUE(shown(shelf));
  ASSERT_EQ(shelf->height(), 193);
  const qreal tileHeight = tile(first)->height();
  QQuickItem* page = find(QStringLiteral("page:AllRoute"));
  ASSERT_NE(page, nullptr);
  auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
  // The shelf's tiles stand whole at the top of the page.
  auto shelfWhole = [&] {
    QQuickItem* t = tile(first);
    if (!shown(t) || t->height() != tileHeight) return false;
    const QRectF at = sceneRect(t);
    const QRectF pageAt = sceneRect(page);
    return at.top() >= pageAt.top() && at.bottom() <= pageAt.bottom();
  };
  ASSERT_TRUE(shelfWhole());

  auto dao = container->read(postDaoProvider);
  wait(dao->upsertPendingPostRow({.id = qint64(1000), .type = "post", .body = "On its way", .channelId = "c1"}));
  QQuickItem* banner = nullptr;
  ASSERT_TRUE(until([&] {
    banner = find(QStringLiteral("postUploadBanner"));
    return shown(banner) && banner->height() > 16;
  }));
  for (int i = 0; i < 10; ++i) advance(100ms);
  EXPECT_EQ(find(QStringLiteral("homeVideoShelf"))->height(), 193);
  EXPECT_TRUE(shelfWhole());
  EXPECT_GE(sceneRect(tile(first)).top(), sceneRect(banner).bottom()) << "the banner covers none of it";

  // Out: a new post leads the feed, the banner goes, the feed and the shelf reload.
  QJsonObject published = videos->posts.at(2);
  published.insert(QStringLiteral("id"), QStringLiteral("0190ffff-0000-7000-8000-00000000f001"));
  published.insert(QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
  feed->putPost(published);
  wait(dao->deleteAllPendingPosts());
  container->notifier(eventProvider).emitAppEvent(EventType::videoPostPublished);
  QMetaObject::invokeMethod(home(), "refresh");
  ASSERT_TRUE(until([&] { return !shown(find(QStringLiteral("postUploadBanner"))); }));
  for (int i = 0; i < 20; ++i) advance(100ms);
  EXPECT_EQ(find(QStringLiteral("homeVideoShelf"))->height(), 193);
  EXPECT_TRUE(shelfWhole());
}

TEST_F(HomeVideoShelfUiTest, TheAllTabsPullToRefreshAlsoReloadsTheShelfAndTheNotifications) {
  ASSERT_TRUE(until([&] { return home() && home()->rows()->count() > 0 && shown(tile(videos->posts.at(1))); }));
  ASSERT_TRUE(until([&] { return !home()->property("refreshing").toBool(); }));
  const qsizetype reels = count("/api/reels");
  const qsizetype notifications = count("/api/notificationsV1004");
  QMetaObject::invokeMethod(home(), "refresh");
  EXPECT_TRUE(until([&] { return count("/api/reels") == reels + 1; }));
  EXPECT_TRUE(until([&] { return count("/api/notificationsV1004") == notifications + 1; }));
}

}  // namespace
