// The reels feed over the local backend: one request for overlapping first
// loads, paging by cursor to the end, the empty key that ends paging, the
// newest posts put in front, availability, and the video-posts requests.

#include "video_fixture.h"

#include "core/value/enum_names.h"
#include "env/event_provider.h"
#include "features/video/reels_feed.h"
#include "features/video/video_service.h"

#include <QJsonArray>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

// Tests shape what the backend will answer, through the store's posts or a scripted reply, then
// run the reels controller and compare its state with the store's order. The server's request log
// shows whether a call really reached the network. Each fixture test holds a subscription to the
// controller's provider while it works. The last two tests need neither server nor fixture: they
// check how a video-posts request is built and how a page body is parsed.
class ReelsFeedTest : public VideoFixture {
 protected:
  ReelsController& reels() { return container->notifier(reelsControllerProvider); }
  Cursor<PostModel> state() { return container->read(reelsControllerProvider); }
  qsizetype reelRequests() const { return server.requestLog().count("GET", QStringLiteral("/api/reels")); }
  QStringList ids() {
    QStringList list;
    const Cursor<PostModel> current = state();  // the list lives as long as the loop
    for (const PostModel& post : current.items()) list.append(post.id());
    return list;
  }
  static QStringList idsOf(const QList<QJsonObject>& posts) {
    QStringList list;
    for (const QJsonObject& post : posts) list.append(post.value(QStringLiteral("id")).toString());
    return list;
  }
};

TEST_F(ReelsFeedTest, TwoFirstLoadsAtOnceMakeOneRequest) {
  auto keep = container->listen(reelsControllerProvider, [](auto, auto&) {});
  QCoro::Task<void> first = reels().loadReelsOnce();
  // QCoro tasks start running when called, so this second load begins before the first has been
  // waited for. Both must still finish, though only one request is sent.
  QCoro::Task<void> second = reels().loadReelsOnce();
  wait(std::move(first));
  wait(std::move(second));
  EXPECT_EQ(reelRequests(), 1);
  EXPECT_EQ(ids(), idsOf(store->posts.mid(0, store->pageSize)));
  EXPECT_EQ(container->read(videosAvailableProvider), std::optional<bool>(true));
}

TEST_F(ReelsFeedTest, LoadMorePagesToTheEndInServerOrderThenStops) {
  auto keep = container->listen(reelsControllerProvider, [](auto, auto&) {});
  wait(reels().loadReelsOnce());
  while (state().nextPageKey()) wait(reels().loadMoreReels());
  // Comparing whole id lists catches a post that is missing, repeated or out of order at a page
  // boundary.
  EXPECT_EQ(ids(), idsOf(store->posts));
  const qsizetype requests = reelRequests();
  wait(reels().loadMoreReels());
  EXPECT_EQ(reelRequests(), requests) << "no next key, no request";
  EXPECT_TRUE(state().prevPageKey().has_value()) << "kept from the last page that had one";
}

TEST_F(ReelsFeedTest, AnEmptyNextCursorEndsPagingInsteadOfListingThePageAgain) {
  auto keep = container->listen(reelsControllerProvider, [](auto, auto&) {});
  QJsonArray data;
  for (const QJsonObject& post : store->posts.mid(0, 2)) data.append(post);
  // The page holds real posts but its next cursor is an empty string. Were that taken as a key,
  // the following loadMoreReels would send a second request.
  server.script("GET", QStringLiteral("/api/reels"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), data},
                                                      {QStringLiteral("meta"),
                                                       QJsonObject{{QStringLiteral("next_cursor"), QString()}}}}),
                1);
  wait(reels().loadReelsOnce());
  wait(reels().loadMoreReels());
  EXPECT_EQ(reelRequests(), 1);
  EXPECT_EQ(ids().size(), 2) << "no duplicates";
  EXPECT_FALSE(state().nextPageKey().has_value());
}

TEST_F(ReelsFeedTest, AFailedRefreshKeepsTheListAndAvailabilityStaysUnknownUntilALoadSucceeds) {
  auto keep = container->listen(reelsControllerProvider, [](auto, auto&) {});
  server.script("GET", QStringLiteral("/api/reels"), ScriptedAnswer::status(500), 1);
  wait(reels().loadReelsOnce());
  EXPECT_TRUE(state().hasError());
  // No value means not known yet, which differs from false: a failed load says nothing about
  // whether there are videos.
  EXPECT_FALSE(container->read(videosAvailableProvider).has_value());

  server.script("GET", QStringLiteral("/api/reels"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), QJsonArray()}}), 1);
  // The earlier failure must not use up the single first load, so this call has to ask the server
  // again.
  wait(reels().loadReelsOnce());
  EXPECT_FALSE(state().hasError());
  EXPECT_EQ(container->read(videosAvailableProvider), std::optional<bool>(false)) << "an error-free empty load";
}

TEST_F(ReelsFeedTest, SyncNewestPutsUnseenPostsInFrontInServerOrder) {
  auto keep = container->listen(reelsControllerProvider, [](auto, auto&) {});
  const QList<QJsonObject> newest = store->posts.mid(0, 3);
  // Holds back the three newest posts so that the first load cannot see them; they return to the
  // store before the sync. With posts a to e, the list starts at d, and the sync must give a, b,
  // c, d, e. Putting them in front one by one in server order would give c, b, a instead.
  store->posts = store->posts.mid(3);
  wait(reels().loadReelsOnce());
  const QStringList before = ids();
  store->posts = newest + store->posts;
  wait(reels().syncNewest());
  EXPECT_EQ(ids(), idsOf(newest) + before);
}

TEST_F(ReelsFeedTest, AVideoPostJustPublishedComesToTheFrontOfTheReels) {
  auto keep = container->listen(reelsControllerProvider, [](auto, auto&) {});
  const QJsonObject published = store->posts.first();
  store->posts = store->posts.mid(1);
  wait(reels().loadReelsOnce());
  const QStringList before = ids();
  // The log also counts the first load, so later checks are made relative to this number.
  const qsizetype requests = reelRequests();
  store->posts.prepend(published);
  container->notifier(eventProvider).emitAppEvent(EventType::videoPostPublished);
  // Emitting the event returns nothing to wait on, so the list is polled. The emptiness check
  // comes first because first() must not be called on an empty list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ids().isEmpty() && ids().first() == idsOf({published}).first(); }, 5000));
  EXPECT_EQ(ids(), idsOf({published}) + before);
  EXPECT_EQ(reelRequests(), requests + 1);

  // Another event of the same kind is another look at the newest.
  container->notifier(eventProvider).emitAppEvent(EventType::videoPostPublished);
  // Nothing new is in the store this time, so only the request count can show that the event was
  // acted on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return reelRequests() == requests + 2; }, 5000));
}

TEST_F(ReelsFeedTest, EveryVideoAttachmentIsAReelAndTheShelfKeepsTen) {
  auto keep = container->listen(reelsControllerProvider, [](auto, auto&) {});
  // An empty list means nothing is loaded yet, so the first pass makes the first load; later
  // passes follow the next key until there is none.
  while (state().items().isEmpty() || state().nextPageKey()) {
    if (state().items().isEmpty()) {
      wait(reels().loadReelsOnce());
    } else {
      wait(reels().loadMoreReels());
    }
  }
  int attachments = 0;
  for (const QJsonObject& post : store->posts) attachments += post.value(QStringLiteral("videos")).toArray().size();
  // Without a post carrying two clips, the next check could not tell one reel per attachment from
  // one reel per post.
  EXPECT_GT(attachments, store->posts.size()) << "some posts carry two clips";
  EXPECT_EQ(reelEntries(state().items()).size(), attachments);
  EXPECT_EQ(reelEntries(state().items(), 10).size(), 10);
}

TEST(VideoPostsRequest, ChoosesTheChannelThenTheProfileThenTheWholeServiceByType) {
  using Source = VideoService::VideoPostsSource;
  // Joins the path and the query pairs in the order they were built, so the expected strings also
  // fix the order of the parameters. Values are not percent-encoded here.
  auto text = [](const Source& source, const QString& cursor) {
    const auto [path, query] = VideoService::videoPostsRequest(source, cursor);
    QStringList parts;
    for (const auto& [key, value] : query) parts << key + QLatin1Char('=') + value;
    return path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
  };
  // A null cursor adds no cursor parameter at all, rather than an empty one.
  EXPECT_EQ(text(Source{.type = PostType::praise, .startFrom = QStringLiteral("p1")}, QString()),
            QStringLiteral("/api/posts/videos?type=praise&start_from=p1"));
  // Both a channel and a profile are given: the channel decides the path and the profile appears
  // nowhere in the request.
  EXPECT_EQ(text(Source{.startFrom = QStringLiteral("p1"), .channelId = QStringLiteral("c1"),
                        .profileId = QStringLiteral("u1")},
                 QStringLiteral("next")),
            QStringLiteral("/api/groups/c1/posts/videos?cursor=next&start_from=p1"));
  EXPECT_EQ(text(Source{.startFrom = QStringLiteral("p1"), .profileId = QStringLiteral("u1")}, QString()),
            QStringLiteral("/api/profiles/u1/posts/videos?start_from=p1"));
}

TEST(CursorPostPage, ReadsBothKeysAndRefusesWhatIsNotAPage) {
  const QJsonObject noMeta{{QStringLiteral("data"), QJsonArray()}};
  const Cursor<PostModel> page = parseCursorPostPage(noMeta);
  EXPECT_FALSE(page.nextPageKey().has_value());
  EXPECT_FALSE(page.prevPageKey().has_value());
  EXPECT_TRUE(page.items().isEmpty());
  // A JSON null for the next key reads as no key, and it does not stop the previous key beside it
  // from being read.
  const QJsonObject nullNext{{QStringLiteral("data"), QJsonArray()},
                             {QStringLiteral("meta"), QJsonObject{{QStringLiteral("next_cursor"), QJsonValue()},
                                                                  {QStringLiteral("prev_cursor"), QStringLiteral("a")}}}};
  EXPECT_FALSE(parseCursorPostPage(nullNext).nextPageKey().has_value());
  EXPECT_EQ(parseCursorPostPage(nullNext).prevPageKey(), std::optional<QString>(QStringLiteral("a")));

  // In turn: no data at all, data that is an object instead of an array, and a next cursor that is
  // a number. A missing or null cursor is accepted, but one of the wrong type makes the whole page
  // throw.
  const QJsonObject bad[] = {
      QJsonObject{},
      QJsonObject{{QStringLiteral("data"), QJsonObject{}}},
      QJsonObject{{QStringLiteral("data"), QJsonArray()}, {QStringLiteral("meta"), QJsonObject{{QStringLiteral("next_cursor"), 3}}}},
  };
  for (const QJsonObject& body : bad) EXPECT_ANY_THROW(parseCursorPostPage(body));
}

}  // namespace
}  // namespace quorvel::testing
