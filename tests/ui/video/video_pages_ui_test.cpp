// The reels and the video posts in a real window over the local backend,
// with players that play nothing: each page shows its post (author, text,
// reactions), the post is fetched once and a reaction shows at once, the
// comment count opens the post's comments, a post deleted since it was
// listed leaves the pager, the swipe hint stays until it is seen, and a
// zoomable picture doubles around a double tap.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/support_dao.h"
#include "devserver/comments_routes.h"
#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "devserver/video_routes.h"
#include "env/navigation/app_routes.h"
#include "features/comments/post_comments_state.h"
#include "features/post/post_helper.h"
#include "features/video/reels_feed.h"
#include "features/video/video_pager_state.h"
#include "features/video/video_playback.h"

#include <QJsonArray>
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
  void setLooping(bool value) override { looping = value; }
  void play() override {
    current.playing = true;
    current.completed = false;
  }
  void pause() override { current.playing = false; }
  void seekTo(std::chrono::microseconds position) override {
    current.position = position;
    current.completed = false;
  }
  void setVolume(double volume) override { current.volume = volume; }
  VideoValue value() const override { return current; }
  // Plays to the end: a looping player goes on from the start, any other
  // stops there and reports its end.
  void reachEnd() {
    if (looping) {
      current.position = std::chrono::microseconds(0);
      return;
    }
    current.position = current.duration;
    current.playing = false;
    current.completed = true;
  }
  VideoValue current{.duration = std::chrono::seconds(20)};
  bool looping = true;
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
    comments = std::make_shared<devserver::CommentStore>(*feed, QJsonObject());
    comments->seedComments(videos->posts);
    devserver::installCommentRoutes(server, feed, comments, [](const devserver::HttpRequest&) {
      return QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")},
                         {QStringLiteral("full_name"), QStringLiteral("Ada Lovelace")}};
    });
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

  // The comments sheet over the pager, when it is open.
  PostCommentsState* openComments() {
    QQuickItem* sheet = find(QStringLiteral("postCommentsSheet"));
    if (!shown(sheet)) return nullptr;
    QQuickItem* view = qobject_cast<QQuickItem*>(findIn(sheet, QStringLiteral("postCommentsView")));
    return view ? view->findChild<PostCommentsState*>() : nullptr;
  }
  QStringList listedPostIds(const VideoPagerState* state) const {
    QStringList ids;
    for (const VideoPagerState::Entry& entry : state->entryList()) ids.append(entry.post.id());
    return ids;
  }
  // The post as the lists still have it, while its own page answers 404.
  void deleteAfterListing(int n) {
    videos->listedAfterDeletion.insert(idOf(n));
    feed->removePost(idOf(n));
  }
  void restore(int n) {
    videos->listedAfterDeletion.remove(idOf(n));
    feed->putPostOutsideFeed(videos->posts.at(n));
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::VideoStore> videos;
  std::shared_ptr<devserver::CommentStore> comments;
};

// On either pager the comment count beside the reactions opens the comments
// of the page's post, in a sheet over the pager; a video post opened for its
// comments (the comment count of its card) shows them at once.
TEST_F(VideoPagesUiTest, TheCommentCountOpensThePostsCommentsOnEitherPager) {
  const int n = 4;
  const QJsonObject json = videos->posts.at(n);
  const QString channelId = json.value(QStringLiteral("group")).toObject().value(QStringLiteral("id")).toString();
  auto videoPost = [&](bool openComments) {
    return VideoPostRoute(VideoPostRouteArgs{.post = core::BoxedValue<PostModel>(PostModel::fromJson(json)),
                                             .openComments = openComments,
                                             .channelId = channelId,
                                             .sourceType = QStringLiteral("channel_feed"),
                                             .sourceId = channelId});
  };
  struct Case {
    const char* what;
    core::RouteValue route;
    const char* page;
    int shownPage;  // the pager page whose count is tapped (-1: none, the sheet opens by itself)
    int post;
  };
  const Case cases[] = {
      {"the second reel", ReelsRoute(), "page:ReelsRoute", 1, 1},
      {"a video post", videoPost(false), "page:VideoPostRoute", 0, n},
      {"a video post opened for its comments", videoPost(true), "page:VideoPostRoute", -1, n},
  };
  // The reels' swipe hint is not in the way.
  wait(container->read(supportDaoProvider)
           ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("swipeHintOverlayShown"),
                                               .value = QStringLiteral("true")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wait(router->replaceAll({LandingRoute()}));
    wait(router->push(c.route));
    ASSERT_TRUE(until([&] { return pager(c.page) && !pager(c.page)->entryList().isEmpty(); }));
    if (c.shownPage > 0) {
      ASSERT_TRUE(until([&] { return shown(onPage(0, "commentLabel")); }));
      QMetaObject::invokeMethod(find(QStringLiteral("videoPagerList")), "incrementCurrentIndex");
      ASSERT_TRUE(until([&] { return pager(c.page)->currentIndex() == c.shownPage; }));
    }
    EXPECT_EQ(openComments(), nullptr);
    if (c.shownPage >= 0) {
      // Shown in the window, once the pager has moved there.
      ASSERT_TRUE(until([&] {
        QQuickItem* label = onPage(c.shownPage, "commentLabel");
        if (!shown(label)) return false;
        const QRectF at = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        return QRectF(QPointF(0, 0), label->window()->size()).contains(at);
      }));
      click(onPage(c.shownPage, "commentLabel"));
    }
    ASSERT_TRUE(until([&] { return openComments() != nullptr; }));
    PostCommentsState* state = openComments();
    EXPECT_EQ(state->shownPost().id(), idOf(c.post));
    const qsizetype expected = comments->commentsOf(idOf(c.post)).size();
    ASSERT_GT(expected, 0);
    EXPECT_TRUE(until([&] { return state->comments()->count() == expected; }));
    EXPECT_TRUE(until([&] {
      return server.requestLog().count("GET", QStringLiteral("/api/posts/") + idOf(c.post) + QStringLiteral("/comments")) >= 1;
    }));
    EXPECT_EQ(router->top()->name(), QString::fromLatin1(c.page).mid(5)) << "the pager stays";
  }
}

// A video post opened from a comment notification (or at one of its videos)
// opens on the video it was opened at, with its comments shown at the
// comment named.
TEST_F(VideoPagesUiTest, AVideoPostOpenedAtACommentShowsThatCommentAndTheVideoItWasOpenedAt) {
  const int n = 2;  // a post with two videos
  const QJsonObject json = videos->posts.at(n);
  const PostModel post = PostModel::fromJson(json);
  ASSERT_EQ(post.attachments().size(), 2);
  const QList<QJsonObject> its = comments->commentsOf(idOf(n));
  ASSERT_FALSE(its.isEmpty());
  const QString commentId = its.last().value(QStringLiteral("id")).toString();

  // As the notification opens it: the first attachment, and the comment.
  wait(router->push(openPostRoute(post, 0, {.commentIdToScroll = commentId})));
  ASSERT_EQ(router->top()->name(), QStringLiteral("VideoPostRoute"));
  ASSERT_TRUE(until([&] { return openComments() != nullptr; }));
  EXPECT_EQ(openComments()->shownPost().id(), idOf(n));
  EXPECT_TRUE(until([&] { return openComments()->commentIdToShow() == commentId || openComments()->highlightedId() == commentId; }));
  EXPECT_EQ(pager("page:VideoPostRoute")->entryList().first().videoId, post.attachments().at(0).attachmentId());

  // Opened at its second video: that video is the one shown.
  wait(router->replaceAll({LandingRoute()}));
  wait(router->push(openPostRoute(post, 1, {})));
  ASSERT_TRUE(until([&] { return pager("page:VideoPostRoute") && !pager("page:VideoPostRoute")->entryList().isEmpty(); }));
  VideoPagerState* state = pager("page:VideoPostRoute");
  EXPECT_EQ(state->entryList().at(state->currentIndex()).post.id(), idOf(n));
  EXPECT_EQ(state->entryList().at(state->currentIndex()).videoId, post.attachments().at(1).attachmentId());
  EXPECT_EQ(state->currentVideoId(), post.attachments().at(1).attachmentId());
}

// Leaving a post's media page while its video is the medium shown records
// one closedPage watch event at the player's position and pauses it.
TEST_F(VideoPagesUiTest, LeavingTheMediaPageDuringAVideoRecordsOneClosedPageEvent) {
  const QJsonObject json = videos->posts.at(3);
  const PostModel post = PostModel::fromJson(json);
  const QString videoId = post.attachments().first().attachmentId();
  wait(router->replaceAll({LandingRoute()}));
  wait(router->push(PostDetailRoute({.post = core::BoxedValue<PostModel>(PostModel(post))})));
  std::shared_ptr<VideoPlaybacks> playbacks = container->read(videoPlaybacksProvider);
  ASSERT_TRUE(until([&] { return playbacks->find(videoId) && playbacks->find(videoId)->ready(); }));
  auto* player = static_cast<SilentPlayer*>(playbacks->find(videoId)->controller());
  player->play();
  player->current.position = std::chrono::milliseconds(7250);

  router->pop();
  settle();
  EXPECT_FALSE(player->current.playing) << "paused";
  wait(router->push(LandingRoute()));  // a later change of the stack records nothing more
  ASSERT_TRUE(until([&] { return playbacks->watchEventsSettled() == playbacks->watchEventsRecorded(); }));
  EXPECT_EQ(playbacks->watchEventsRecorded(), 1);
  const QList<VideoWatchEventsTableData> rows = wait(container->read(supportDaoProvider)->allWatchEvents());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().stoppedReasonString, QStringLiteral("closedPage"));
  EXPECT_EQ(rows.first().durationWatched, 7250);
  EXPECT_EQ(rows.first().videoDuration, 20000);
}

// A media post whose items are a picture and the given clips (each a video
// post of the seed, by number), stored where its page can fetch it.
QJsonObject picturedPost(const devserver::FeedStore& feed, const QJsonObject& clips) {
  QJsonObject json = clips;
  const QString id = json.value(QStringLiteral("id")).toString();
  QJsonObject picture;
  for (const QJsonObject& post : feed.posts()) {
    const QJsonArray images = post.value(QStringLiteral("images")).toArray();
    if (!images.isEmpty()) {
      picture = images.first().toObject();
      break;
    }
  }
  QJsonArray attachments{devserver::attachmentJson(id, QStringLiteral("image"),
                                                   picture.value(QStringLiteral("id")).toString(), 0)};
  int order = 1;
  for (const QJsonValue& video : json.value(QStringLiteral("videos")).toArray()) {
    attachments.append(devserver::attachmentJson(id, QStringLiteral("video"),
                                                 video.toObject().value(QStringLiteral("id")).toString(), order++));
  }
  json.insert(QStringLiteral("images"), QJsonArray{picture});
  json.insert(QStringLiteral("attachments"), attachments);
  return json;
}

// On a post's media page a video that ends after playing there leads to the
// next item, and the last item's end back to the first; a lone video loops
// instead, and its end, should the player report one, brings the overlay
// back.
TEST_F(VideoPagesUiTest, AVideoThatEndsOnTheMediaPageLeadsToTheNextItemAndALoneOneLoops) {
  const QJsonObject two = picturedPost(*feed, videos->posts.at(2));  // picture, clip a, clip b
  const QJsonObject one = picturedPost(*feed, videos->posts.at(0));  // picture, clip
  feed->putPostOutsideFeed(two);
  feed->putPostOutsideFeed(one);
  std::shared_ptr<VideoPlaybacks> playbacks = container->read(videoPlaybacksProvider);
  auto open = [&](const QJsonObject& json, int at) {
    wait(router->replaceAll({LandingRoute()}));
    const PostModel post = PostModel::fromJson(json);
    wait(router->push(PostDetailRoute({.post = core::BoxedValue<PostModel>(PostModel(post)),
                                       .initialAttachmentId = post.attachments().at(at).id()})));
  };
  auto page = [&] { return find(QStringLiteral("page:PostDetailRoute")); };
  auto shownIndex = [&] { return page() ? page()->property("index").toInt() : -1; };
  auto playerOf = [&](const QJsonObject& json, int clip) -> SilentPlayer* {
    const QString id = json.value(QStringLiteral("videos")).toArray().at(clip).toObject().value(QStringLiteral("id")).toString();
    std::shared_ptr<VideoPlayback> playback = playbacks->find(id);
    return playback && playback->ready() ? static_cast<SilentPlayer*>(playback->controller()) : nullptr;
  };

  // Two clips: neither loops, each end moves on, the last one's to the picture.
  open(two, 1);
  ASSERT_TRUE(until([&] { return playerOf(two, 0) && playerOf(two, 0)->current.playing; })) << "the clip shown plays";
  SilentPlayer* first = playerOf(two, 0);
  EXPECT_FALSE(first->looping);
  first->reachEnd();
  ASSERT_TRUE(until([&] { return shownIndex() == 2; })) << "on to the second clip";
  ASSERT_TRUE(until([&] { return playerOf(two, 1) && playerOf(two, 1)->current.playing; }));
  SilentPlayer* second = playerOf(two, 1);
  EXPECT_FALSE(second->looping);
  EXPECT_FALSE(first->current.playing) << "the clip left pauses";
  second->reachEnd();
  ASSERT_TRUE(until([&] { return shownIndex() == 0; })) << "the last item's end wraps to the first";
  auto* carousel = find(QStringLiteral("detailCarousel"));
  EXPECT_TRUE(until([&] { return carousel->property("contentX").toDouble() == 0; }));

  // One clip: it loops, and its page stays on it.
  open(one, 1);
  ASSERT_TRUE(until([&] { return playerOf(one, 0) && playerOf(one, 0)->current.playing; }));
  SilentPlayer* lone = playerOf(one, 0);
  EXPECT_TRUE(lone->looping);
  page()->setProperty("immersive", true);
  lone->current.position = std::chrono::seconds(19);
  lone->reachEnd();
  ASSERT_TRUE(until([&] { return lone->current.position < std::chrono::seconds(19); }));
  advance(500ms);
  EXPECT_EQ(shownIndex(), 1);
  EXPECT_TRUE(page()->property("immersive").toBool());
  // A player that reports the end all the same: the overlay comes back.
  lone->looping = false;
  lone->reachEnd();
  EXPECT_TRUE(until([&] { return !page()->property("immersive").toBool(); }));
  EXPECT_EQ(shownIndex(), 1);
}

// A post deleted since the list was fetched (its own page answers 404)
// leaves the pager: a current page gives its place to the next one (the
// previous one at the end), other pages keep theirs, and the list drops it.
TEST_F(VideoPagesUiTest, AReelDeletedSinceItWasListedLeavesThePager) {
  videos->pageSize = 20;  // one page: nothing else comes in meanwhile
  // Pages: p0, p1, p2 (two videos), p3 .. p6, p7 (two videos), p8.
  struct Case {
    const char* what;
    int openAt;
    int deleted;
    int currentPost;
    bool secondVideo;
    int currentIndex;
  };
  const Case cases[] = {
      {"the current reel goes: the next one shows", 1, 1, 2, false, 1},
      {"both videos of the current post go", 3, 2, 3, false, 2},
      {"the last reel goes: the previous one shows", 10, 8, 7, true, 9},
      {"a later neighbour goes: the current reel stays", 0, 1, 0, false, 0},
      {"an earlier neighbour goes: the current reel keeps its place", 2, 1, 2, false, 1},
  };
  wait(container->read(supportDaoProvider)
           ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("swipeHintOverlayShown"),
                                               .value = QStringLiteral("true")}));
  ReelsController& reels = container->notifier(reelsControllerProvider);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    deleteAfterListing(c.deleted);
    wait(router->replaceAll({LandingRoute()}));
    wait(reels.refreshReels());
    ASSERT_EQ(reelEntries(container->read(reelsControllerProvider).items()).size(), 11);
    wait(router->push(ReelsRoute(ReelsRouteArgs{.initialIndex = c.openAt})));
    VideoPagerState* state = nullptr;
    ASSERT_TRUE(until([&] {
      state = pager("page:ReelsRoute");
      return state && !state->entryList().isEmpty() && !listedPostIds(state).contains(idOf(c.deleted));
    }));
    QStringList expected;
    for (int n = 0; n < 9; ++n) {
      if (n == c.deleted) continue;
      expected.append(idOf(n));
      if (n == 2 || n == 7) expected.append(idOf(n));
    }
    EXPECT_EQ(listedPostIds(state), expected) << "nothing else is lost";
    const Cursor<PostModel> feedNow = container->read(reelsControllerProvider);
    for (const PostModel& post : feedNow.items()) {
      EXPECT_NE(post.id(), idOf(c.deleted)) << "the feed no longer holds it";
    }
    EXPECT_EQ(state->currentIndex(), c.currentIndex);
    const VideoPagerState::Entry& current = state->entryList().at(state->currentIndex());
    EXPECT_EQ(current.post.id(), idOf(c.currentPost));
    const QJsonArray clips = videos->posts.at(c.currentPost).value(QStringLiteral("videos")).toArray();
    EXPECT_EQ(current.videoId, clips.at(c.secondVideo ? 1 : 0).toObject().value(QStringLiteral("id")).toString());
    // The pager shows that page.
    auto* list = qobject_cast<QQuickItem*>(find(QStringLiteral("videoPagerList")));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(until([&] { return list->property("currentIndex").toInt() == c.currentIndex; }));
    EXPECT_TRUE(until([&] {
      QQuickItem* body = onPage(c.currentIndex, "videoPostBody");
      return body && body->property("plainText").toString() ==
                         videos->posts.at(c.currentPost).value(QStringLiteral("body")).toString();
    }));
    EXPECT_EQ(state->currentVideoId(), current.videoId);
    restore(c.deleted);
  }
}

// The video posts opened at a post that has since been deleted: the list
// that arrives drops it and the next post shows.
TEST_F(VideoPagesUiTest, AnOpenedVideoPostDeletedSinceItWasListedGivesItsPlaceToTheNext) {
  const QJsonObject json = videos->posts.at(3);
  deleteAfterListing(3);
  push(QStringLiteral("LandingRoute"));
  wait(router->push(VideoPostRoute(VideoPostRouteArgs{.post = core::BoxedValue<PostModel>(PostModel::fromJson(json)),
                                                      .sourceType = QStringLiteral("home_feed")})));
  VideoPagerState* state = nullptr;
  ASSERT_TRUE(until([&] {
    state = pager("page:VideoPostRoute");
    return state && !state->entryList().isEmpty() && state->entryList().first().post.id() == idOf(4);
  }));
  EXPECT_FALSE(listedPostIds(state).contains(idOf(3)));
  EXPECT_EQ(state->currentIndex(), 0);
  EXPECT_EQ(state->currentVideoId(), state->entryList().first().videoId);
  EXPECT_TRUE(until([&] { return shown(onPage(0, "videoPostBody")); }));
  EXPECT_EQ(onPage(0, "videoPostBody")->property("plainText").toString(),
            videos->posts.at(4).value(QStringLiteral("body")).toString());
}

// A post just published is in no list of videos yet: its page still opens
// on its own video, with the listed ones after it.
TEST_F(VideoPagesUiTest, ANewVideoPostTheListsDoNotHoldYetOpensOnItsOwnVideo) {
  QJsonObject json = videos->posts.at(2);
  json.insert(QStringLiteral("id"), QStringLiteral("0190cccc-0000-7000-8000-0000000000aa"));
  json.insert(QStringLiteral("body"), QStringLiteral("Just published"));
  feed->putPostOutsideFeed(json);
  push(QStringLiteral("LandingRoute"));
  wait(router->push(VideoPostRoute(VideoPostRouteArgs{.post = core::BoxedValue<PostModel>(PostModel::fromJson(json)),
                                                      .sourceType = QStringLiteral("home_feed")})));
  VideoPagerState* state = nullptr;
  ASSERT_TRUE(until([&] {
    state = pager("page:VideoPostRoute");
    return state && listedPostIds(state).size() > 1;
  }));
  EXPECT_EQ(listedPostIds(state).first(), json.value(QStringLiteral("id")).toString());
  EXPECT_EQ(state->currentIndex(), 0);
  EXPECT_EQ(state->currentVideoId(), state->entryList().first().videoId);
  EXPECT_TRUE(until([&] { return shown(onPage(0, "videoPostBody")); }));
  EXPECT_EQ(onPage(0, "videoPostBody")->property("plainText").toString(), QStringLiteral("Just published"));
}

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

  // The button took the click, not the keyboard: the arrow keys still move the reels.
  QTest::keyClick(find(QStringLiteral("page:ReelsRoute"))->window(), Qt::Key_Down);
  EXPECT_TRUE(until([&] { return pager("page:ReelsRoute")->currentIndex() == 1; }));
}

// The reels opened over another page lead back from their bar, with one
// arrow and nothing else of the kind under it; the reels that nothing lies
// under show none.
TEST_F(VideoPagesUiTest, TheReelsOverAnotherPageHaveOneWayBackInTheirBar) {
  wait(container->read(supportDaoProvider)
           ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("swipeHintOverlayShown"),
                                               .value = QStringLiteral("true")}));
  auto backs = [&] {
    QList<QQuickItem*> found;
    for (const char* name : {"videoPostBack", "reelsBack", "videoPostClose"}) {
      QQuickItem* item = name == std::string_view("reelsBack") ? find(QLatin1String(name)) : onPage(0, name);
      if (shown(item)) found.append(item);
    }
    return found;
  };
  wait(router->replaceAll({LandingRoute()}));
  wait(router->push(ReelsRoute()));
  ASSERT_TRUE(until([&] { return shown(onPage(0, "videoPostOwnerName")); }));
  ASSERT_TRUE(until([&] { return backs().size() == 1; }));
  QQuickItem* back = backs().first();
  EXPECT_EQ(back->objectName(), QStringLiteral("videoPostBack"));
  const QRectF at = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
  EXPECT_LE(at.bottom(), 56) << "in the bar, not under it";
  click(back);
  EXPECT_TRUE(until([&] { return router->top()->name() == QLatin1String("LandingRoute"); }));

  wait(router->replaceAll({ReelsRoute()}));
  ASSERT_TRUE(until([&] { return shown(onPage(0, "videoPostOwnerName")); }));
  settle();
  EXPECT_TRUE(backs().isEmpty()) << "nothing to go back to";
}

// Pulling the reels past their top refreshes them and says so once; the
// page's own first load is no pull.
TEST_F(VideoPagesUiTest, APullOnTheReelsRefreshesThemAndLogsIt) {
  wait(router->push(ReelsRoute()));
  ASSERT_TRUE(until([&] { return pager("page:ReelsRoute") && !pager("page:ReelsRoute")->entryList().isEmpty(); }));
  const qsizetype loads = server.requestLog().matching("GET", QStringLiteral("/api/reels")).size();
  QMetaObject::invokeMethod(pager("page:ReelsRoute"), "pullRefresh");
  EXPECT_TRUE(waitForEvent(QStringLiteral("VIDEOS_REFRESH_FEED")));
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("VIDEOS_REFRESH_FEED")), 1);
  EXPECT_EQ(analyticsEvent(QStringLiteral("VIDEOS_REFRESH_FEED")).value(QStringLiteral("description")).toString(),
            QStringLiteral("refreshed the video feed"));
  EXPECT_TRUE(until([&] {
    return server.requestLog().matching("GET", QStringLiteral("/api/reels")).size() > loads;
  })) << "the pull loads the reels again";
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
