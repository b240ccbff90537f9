// The home feed in a real window over the local backend: cards of the
// seeded posts, a like shown before the server answers, the media page
// opened from a card and closed with Escape, and a 404 on the refresh of a
// post replacing its page with the not-found page.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/channel_local_repository.h"
#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "devserver/scripted_answer.h"
#include "env/navigation/app_routes.h"
#include "features/feed/home_feed_state.h"
#include "features/post/post_reactions_state.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

class HomeFeedUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    store = std::make_shared<devserver::FeedStore>(40);
    auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, store, anyone);
    devserver::installPostRoutes(server, store, anyone);
    // The signed-in member, as the home page loads them again.
    server.route("GET", QStringLiteral("/api/auth/user"), [](const devserver::HttpRequest&) {
      return devserver::HttpResponse::json(QJsonObject{
          {QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")},
                                               {QStringLiteral("first_name"), QStringLiteral("Ada")},
                                               {QStringLiteral("last_name"), QStringLiteral("Lovelace")},
                                               {QStringLiteral("full_name"), QStringLiteral("Ada Lovelace")}}}});
    });
    // The server's first answer to a member reaching home drains the consent.
    server.route("POST", QStringLiteral("/api/onboarding/home-reached"), [this](const devserver::HttpRequest&) {
      const bool first = !homeReached;
      homeReached = true;
      return devserver::HttpResponse::json(QJsonObject{{QStringLiteral("first_drain"), first}});
    });
  }

  void openHome() {
    signIn();
    showRouter(QSize(600, 900));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    ASSERT_TRUE(until([&] { return feed() && feed()->rows()->count() > 0; }));
  }
  // Waits while the clock runs (the cache's debounce is on it).
  template <class F>
  bool until(F&& condition) {
    return waitUntil([&] {
      clock.advance(60ms);
      return condition();
    });
  }
  HomeFeedState* feed() {
    QQuickItem* page = find(QStringLiteral("page:AllRoute"));
    return page ? page->property("feed").value<HomeFeedState*>() : nullptr;
  }
  QQuickItem* card(const QString& postId) { return find(QStringLiteral("postCard:") + postId); }
  QString likeCount(const QString& postId) {
    QQuickItem* like = card(postId)->findChild<QQuickItem*>(QStringLiteral("reactionLike"));
    return like->findChild<QQuickItem*>(QStringLiteral("reactionCount"))->property("text").toString();
  }

  std::shared_ptr<devserver::FeedStore> store;
  bool homeReached = false;
};

TEST_F(HomeFeedUiTest, CardsShowTheSeededPostsAndALikeShowsAtOnce) {
  // The newest post without likes.
  QJsonObject json = store->posts().first();
  json.insert(QStringLiteral("like_count"), 0);
  json.insert(QStringLiteral("is_liked"), false);
  store->putPost(json);
  const QString id = json.value(QStringLiteral("id")).toString();
  openHome();
  ASSERT_TRUE(until([&] { return card(id) != nullptr; }));
  EXPECT_EQ(likeCount(id), QString());

  server.script("POST", QStringLiteral("/api/posts/") + id + QStringLiteral("/likes"),
                devserver::ScriptedAnswer::status(500).after(400ms));
  feed()->toggleReaction(id, QStringLiteral("like"));
  EXPECT_TRUE(until([&] { return likeCount(id) == QStringLiteral("1"); })) << "before the server answers";
  // The failure restores the count.
  EXPECT_TRUE(until([&] { return likeCount(id).isEmpty(); }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("POST_LIKE")));
}

TEST_F(HomeFeedUiTest, APostWithAPictureOpensItsPageAndEscapeClosesIt) {
  openHome();
  // A new member is welcomed first; the dialog would otherwise open over the
  // post's page and take its keys.
  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("welcomeDialogClose"))); }));
  click(find(QStringLiteral("welcomeDialogClose")));
  ASSERT_TRUE(until([&] { return !shown(find(QStringLiteral("welcomeDialogClose"))); }));
  QString id;
  for (const QJsonObject& json : store->posts()) {
    const QJsonArray attachments = json.value(QStringLiteral("attachments")).toArray();
    if (!attachments.isEmpty() &&
        attachments.first().toObject().value(QStringLiteral("attachment_type")).toString() == QLatin1String("image")) {
      id = json.value(QStringLiteral("id")).toString();
      break;
    }
  }
  ASSERT_FALSE(id.isEmpty());
  ASSERT_TRUE(until([&] { return card(id) != nullptr; }));
  feed()->openPost(id, 0, false, QString());
  ASSERT_TRUE(until([&] { return router->top() && router->top()->name() == QLatin1String("PostDetailRoute"); }));
  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("detailOverlay"))); }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("POST_VIEW")));
  const QJsonObject view = analyticsEvent(QStringLiteral("POST_VIEW"));
  EXPECT_EQ(view.value(QStringLiteral("meta")).toObject().value(QStringLiteral("source_type")).toString(),
            QStringLiteral("home_feed"))
      << QJsonDocument(view).toJson().toStdString();
  // Escape goes to the item with the keyboard focus: the page once it holds it.
  ASSERT_TRUE(until([&] {
    QQuickItem* page = find(QStringLiteral("page:PostDetailRoute"));
    return page && page->hasActiveFocus();
  }));
  key(Qt::Key_Escape);
  EXPECT_TRUE(until([&] { return router->top() && router->top()->name() == QLatin1String("DashboardRoute"); }));
}

TEST_F(HomeFeedUiTest, APostTheServerNoLongerHasShowsTheNotFoundPage) {
  openHome();
  const QString id = store->posts().first().value(QStringLiteral("id")).toString();
  ASSERT_TRUE(until([&] { return card(id) != nullptr; }));
  store->removePost(id);
  feed()->openPost(id, 0, false, QString());
  EXPECT_TRUE(until([&] { return router->top() && router->top()->name() == QLatin1String("NotFoundRoute"); }));
}

}  // namespace

namespace {

TEST_F(HomeFeedUiTest, ReactionsOpenOnTheGivenTabAndViewersComeInPagesOf15) {
  openHome();
  const QString id = store->posts().first().value(QStringLiteral("id")).toString();
  ASSERT_TRUE(until([&] { return card(id) != nullptr; }));
  const PostModel post = PostModel::fromJson(store->posts().first());
  wait(router->push(PostReactionRoute({.post = core::BoxedValue<PostModel>(PostModel(post)), .initialTab = 2})));
  ASSERT_TRUE(until([&] { return find(QStringLiteral("page:PostReactionRoute")) != nullptr; }));
  ASSERT_TRUE(until([&] { return analyticsEvents().contains(QStringLiteral("POST_REACTIONS_VIEW_PRAISE")); }))
      << analyticsEvents().join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("POST_REACTIONS_VIEW_PRAISE")), 1);
  EXPECT_EQ(analyticsEvent(QStringLiteral("POST_REACTIONS_VIEW_PRAISE"))
                .value(QStringLiteral("meta")).toObject().value(QStringLiteral("count")).toString(),
            QString::number(post.praiseCount()));

  // The views tab, as its tap does.
  QQuickItem* page = find(QStringLiteral("page:PostReactionRoute"));
  ASSERT_TRUE(shown(find(QStringLiteral("reactionsTab:3"))));
  auto* reactions = page->findChild<PostReactionsPageState*>();
  ASSERT_NE(reactions, nullptr);
  reactions->tabShown(3);
  router->setActiveTab(router->top(), 3);
  EXPECT_TRUE(waitForEvent(QStringLiteral("POST_REACTIONS_VIEW_VIEWS")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("POST_REACTIONS_VIEW_VIEWS"))
                .value(QStringLiteral("meta")).toObject().value(QStringLiteral("count")).toString(),
            QStringLiteral("0"));
  // The newest seeded post has 31 viewers: the list asks for pages 1 to 3 as it scrolls.
  QQuickItem* people = nullptr;
  ASSERT_TRUE(until([&] {
    QQuickItem* list = find(QStringLiteral("reactionList:PostReactionViewRoute"));
    people = list ? list->findChild<QQuickItem*>(QStringLiteral("reactionPeople")) : nullptr;
    return people && people->property("count").toInt() >= 15;
  }));
  for (int i = 0; i < 20 && people->property("count").toInt() < 31; ++i) {
    // Scrolled to the end, as the wheel does.
    const int before = people->property("count").toInt();
    people->setProperty("contentY", people->property("contentHeight").toReal());
    until([&] { return people->property("count").toInt() > before; });
  }
  EXPECT_EQ(people->property("count").toInt(), 31);
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/posts/") + id + QStringLiteral("/views")).size(), 3);
}

}  // namespace

namespace {

TEST_F(HomeFeedUiTest, TheHomePageLoadsTheMemberTellsTheServerOnceAndTheShareButtonLogsBeforeThePicker) {
  openHome();
  const QString reached = QStringLiteral("/api/onboarding/home-reached");
  ASSERT_TRUE(until([&] { return server.requestLog().matching("POST", reached).size() >= 1; }));
  settle();
  EXPECT_EQ(server.requestLog().matching("POST", reached).size(), 1);
  EXPECT_TRUE(until([&] { return !server.requestLog().matching("GET", QStringLiteral("/api/auth/user")).isEmpty(); }));
  // The first answer drains the consent of registration, once.
  EXPECT_TRUE(waitForEvent(QStringLiteral("RELIGIOUS_AFFILIATION_CONSENT")));
  // Switching tabs does not build the home page again.
  router->setActiveTab(router->top(), 1);
  settle();
  router->setActiveTab(router->top(), 0);
  settle();
  EXPECT_EQ(server.requestLog().matching("POST", reached).size(), 1);
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("RELIGIOUS_AFFILIATION_CONSENT")), 1);

  // A new member is welcomed first; the dialog would take the click.
  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("welcomeDialogClose"))); }));
  click(find(QStringLiteral("welcomeDialogClose")));
  ASSERT_TRUE(until([&] { return !shown(find(QStringLiteral("welcomeDialogClose"))); }));
  QQuickItem* share = find(QStringLiteral("shareActionButton"));
  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("shareActionButton"))); }));
  share = find(QStringLiteral("shareActionButton"));
  EXPECT_FALSE(analyticsEvents().contains(QStringLiteral("SHARE_BUTTON")));
  click(share);
  EXPECT_TRUE(until([&] { return shown(find(QStringLiteral("postTypePickerSheet"))); }));
  // Each row of the picker stands clear of the sheet's edges.
  for (const char* type : {"prayer", "praise", "obedience", "salvation", "baptism", "post"}) {
    SCOPED_TRACE(type);
    QQuickItem* row = find(QStringLiteral("postType:") + QLatin1String(type));
    ASSERT_TRUE(shown(row));
    auto* content = row->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    EXPECT_GE(content->x(), 16);
    EXPECT_GE(row->width() - content->x() - content->width(), 16);
  }
  EXPECT_TRUE(waitForEvent(QStringLiteral("SHARE_BUTTON")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("SHARE_BUTTON")).value(QStringLiteral("description")).toString(),
            QStringLiteral("pressed the \"Share\" button"));
}

TEST_F(HomeFeedUiTest, TheCarouselsFollowTheChannelsJoinedNotTheInvitationsOrRequests) {
  // Six channels in the member's list; only those whose status is member count.
  QList<ChannelModel> mine;
  for (int i = 0; i < 6; ++i) {
    const QString status = i < 4 ? QStringLiteral("member") : (i == 4 ? QStringLiteral("invited") : QStringLiteral("requested"));
    mine.append(ChannelModel::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("joined-%1").arg(i)},
                                                   {QStringLiteral("name"), QStringLiteral("Channel %1").arg(i)},
                                                   {QStringLiteral("status"), status}}));
  }
  auto channels = container->read(channelLocalRepositoryProvider);
  wait(channels->saveChannels(mine));
  wait(channels->replaceChannelIndex(ChannelIndexKey::myChannels, mine));
  openHome();
  ASSERT_TRUE(until([&] { return feed()->rows()->count() > 0; }));
  settle();
  EXPECT_FALSE(feed()->grouping()) << "four joined channels, one invitation and one request";

  // One more joined channel, among the channels the member runs (the one
  // in both lists counts once).
  const ChannelModel run = ChannelModel::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("run-1")},
                                                              {QStringLiteral("name"), QStringLiteral("Run")},
                                                              {QStringLiteral("status"), QStringLiteral("member")}});
  wait(channels->saveChannels({run}));
  wait(channels->replaceChannelIndex(ChannelIndexKey::managed, {mine.at(0), run}));
  EXPECT_TRUE(until([&] { return feed()->grouping(); })) << "five distinct joined channels";
}

}  // namespace
