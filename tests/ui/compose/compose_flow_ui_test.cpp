// The compose steps as a member goes through them, rendered offscreen
// against the local backend: the permission, the consent and its back
// guard, the text and media, the channel search and the finish.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/post_dao.h"
#include "devserver/compose_routes.h"
#include "devserver/feed_routes.h"
#include "features/account/account_page_state.h"
#include "features/compose/post_create_draft.h"

#include <QJsonDocument>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

// Walks the compose steps by clicking items found by object name, with a feed store and a compose
// store on the local server supplying the answers. SetUp signs in and pushes the dashboard,
// start() begins the draft and opens step 1, and toStep2() continues past the consent. Pages below
// the top one stay built and share names such as nextButton, so onTop() searches the page of the
// current route. The results are checked in the items, in the draft provider, in the server's
// request log and at the end in the local database.
class ComposeFlowUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(12);
    compose = std::make_shared<devserver::ComposeStore>();
    const auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, feed, anyone);
    devserver::installComposeRoutes(server, feed, compose, anyone);
    signIn();
    showRouter(QSize(800, 700));
    push(QStringLiteral("DashboardRoute"));
  }

  // The shown page of a route (a page that left may wait for its deletion).
  QQuickItem* page(const QString& route) {
    QQuickItem* found = nullptr;
    // A std::function, because the lambda calls itself. It searches depth first and stops at the
    // first visible match, so a hidden page of the same name is passed over.
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
      if (found) return;
      if (item->objectName() == QStringLiteral("page:") + route && item->isVisible()) {
        found = item;
        return;
      }
      for (QQuickItem* child : item->childItems()) visit(child);
    };
    // The route item only leads to the window; the search starts at the window's root. Without
    // such an item the result stays null.
    if (QQuickItem* start = find(QStringLiteral("route:") + route)) visit(start->window()->contentItem());
    return found;
  }
  // An item of the page on top (the pages below stay built).
  QQuickItem* onTop(const QString& name) {
    QQuickItem* shown = page(top());
    return shown ? qobject_cast<QQuickItem*>(findIn(shown, name)) : nullptr;
  }

  void start(PostType type = PostType::prayer) {
    // The draft gets its type before the page is pushed, so step 1 opens on a started draft.
    container->read(postCreateDraftProvider)->startPostOfType(type, std::nullopt);
    push(QStringLiteral("PostCreateStep1Route"));
  }
  bool enabled(const QString& name) {
    // A missing item also counts as not enabled, so an expected false says nothing about whether
    // the button exists.
    QQuickItem* item = onTop(name);
    return item && item->isEnabled();
  }
  QString top() const { return router->currentRouteName(); }
  QList<QJsonObject> analytics(const QString& event) const {
    QList<QJsonObject> found;
    // The events share one path, so they are told apart by the event field of the body, in the
    // order they arrived.
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/analytics"))) {
      const QJsonObject body = request.jsonObject();
      if (body.value(QStringLiteral("event")).toString() == event) found.append(body);
    }
    return found;
  }
  // Through the consent to step 2.
  void toStep2() {
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("sharing:SHARING_NO"))); }));
    click(find(QStringLiteral("sharing:SHARING_NO")));
    click(onTop(QStringLiteral("nextButton")));
    ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("PostCreateStep2Route"); }));
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::ComposeStore> compose;
};

TEST_F(ComposeFlowUiTest, AMemberWithoutAChannelGetsTheNoChannelPage) {
  // Set before start(), since the permission is requested when the first step opens.
  compose->canPost = false;
  start();
  ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("NoChannelRoute"); }));
  EXPECT_TRUE(shown(find(QStringLiteral("page:NoChannelRoute"))));
}

TEST_F(ComposeFlowUiTest, AFailedPermissionRequestOffersARetry) {
  // The scripted 500 answers the first request; the retry then reaches the installed route and the
  // consent appears.
  server.script("GET", QStringLiteral("/api/posts/create"), devserver::ScriptedAnswer::status(500));
  start();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("retryButton"))); }));
  click(find(QStringLiteral("retryButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("sharing:SHARING_YES"))); }));
}

TEST_F(ComposeFlowUiTest, ConsentAnswersAndTheGoBackDialogOnlyAfterAVisitToStep2) {
  start();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("sharing:SHARING_YES"))); }));
  EXPECT_FALSE(enabled(QStringLiteral("nextButton")));
  click(find(QStringLiteral("sharing:SHARING_YES")));
  EXPECT_FALSE(enabled(QStringLiteral("nextButton"))) << "the images question is open";
  ASSERT_TRUE(shown(find(QStringLiteral("images:IMAGES_YES"))));
  // Changing the answer to No takes the images question away again, so the one answer is enough to
  // continue.
  click(find(QStringLiteral("sharing:SHARING_NO")));
  EXPECT_FALSE(shown(find(QStringLiteral("images:IMAGES_YES"))));
  EXPECT_TRUE(enabled(QStringLiteral("nextButton")));

  // The first visit leaves without asking.
  click(onTop(QStringLiteral("previousButton")));
  ASSERT_TRUE(waitUntil([&] { return top() != QLatin1String("PostCreateStep1Route"); }));
  EXPECT_EQ(find(QStringLiteral("page:PostCreateStep1Route")), nullptr) << "left without a dialog";

  start();
  toStep2();
  // The draft holds the consent as option names; No leaves a single one.
  EXPECT_EQ(container->read(postCreateDraftProvider)->options, QStringList{QStringLiteral("SHARING_NO")});
  click(onTop(QStringLiteral("previousButton")));
  ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("PostCreateStep1Route"); }));
  // The page's own back action (a click can land on the second page's view
  // while it goes away after its route).
  auto* state = page(QStringLiteral("PostCreateStep1Route"))->findChild<AccountPageState*>();
  ASSERT_NE(state, nullptr);
  // Step 2 has been visited now, so the action that left at once before opens the dialog instead.
  ASSERT_TRUE(QMetaObject::invokeMethod(state, "back"));
  ASSERT_EQ(state->dialogKind(), QStringLiteral("goBack"));
  state->openDialog()->pressCancel();
  settle();
  EXPECT_EQ(top(), QStringLiteral("PostCreateStep1Route")) << "No keeps the page";
}

TEST_F(ComposeFlowUiTest, ATextOfBlanksDoesNotContinue) {
  start();
  toStep2();
  auto* field = find(QStringLiteral("bodyField"));
  ASSERT_NE(field, nullptr);
  field->setProperty("text", QStringLiteral("   "));
  settle();
  EXPECT_FALSE(enabled(QStringLiteral("nextButton"))) << "a text of blanks is no post";
  // Inner blanks stay and outer ones go: these 17 characters reach the draft as 13.
  field->setProperty("text", QStringLiteral("  Pray for rain  "));
  settle();
  EXPECT_TRUE(enabled(QStringLiteral("nextButton")));
  EXPECT_EQ(container->read(postCreateDraftProvider)->body, QStringLiteral("Pray for rain"));
}

TEST_F(ComposeFlowUiTest, SearchWaitsForTypingToStopAndFinishingStoresOnePost) {
  start();
  toStep2();
  find(QStringLiteral("bodyField"))->setProperty("text", QStringLiteral("Thank you for the meals"));
  settle();
  ASSERT_TRUE(enabled(QStringLiteral("nextButton"))) << top().toStdString();
  click(onTop(QStringLiteral("nextButton")));
  // (The page's texts come from the application's localization, which these
  // tests leave empty: the heading is there, without width.)
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* heading = find(QStringLiteral("recentHeading"));
    return heading && heading->isVisible();
  }));
  EXPECT_FALSE(enabled(QStringLiteral("nextButton"))) << "no channel yet";

  // A tap on a recent channel is logged.
  click(find(QStringLiteral("channel:Lagos Young Adults")));
  EXPECT_TRUE(waitUntil([&] { return analytics(QStringLiteral("POST_CHANNEL")).size() == 1; }));

  auto* search = find(QStringLiteral("searchField"));
  search->forceActiveFocus();
  for (const char letter : {'b', 'a', 'n', 'g'}) QTest::keyClick(search->window(), letter);
  settle();
  // 499 ms and then 1 ms put the search at exactly 500 ms after the last key, with one request for
  // the four letters.
  advance(499ms);
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/api/communities/search")), 0);
  advance(1ms);
  // Without a name, findChild returns the first child object, which here carries listKind,
  // channels and choose. Another object placed before it in the page would be taken instead.
  QObject* step3 = page(QStringLiteral("PostCreateStep3Route"))->findChild<QObject*>();
  ASSERT_TRUE(waitUntil([&] { return step3->property("listKind").toString() == QLatin1String("results"); }));
  EXPECT_EQ(step3->property("channels").toList().size(), 1);
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/api/communities/search")), 1);
  ASSERT_TRUE(waitUntil([&] { return analytics(QStringLiteral("SHARE_SEARCH")).size() == 1; }));
  const QJsonObject logged = analytics(QStringLiteral("SHARE_SEARCH")).first();
  // The count is sent as the text "1", not as a number; the quotes in the compact JSON make the
  // difference visible.
  EXPECT_TRUE(QJsonDocument(logged).toJson(QJsonDocument::Compact).contains("\"results_count\":\"1\""))
      << QJsonDocument(logged).toJson().toStdString();
  // A tap on a search result logs nothing.
  QMetaObject::invokeMethod(step3, "choose", Q_ARG(int, 0));
  settle();

  // A double press stores one post.
  auto* finish = onTop(QStringLiteral("nextButton"));
  ASSERT_TRUE(finish->isEnabled());
  // Invoking the signal by name passes by the button's enabled state, so the second press arrives
  // even if the first one disabled the button.
  QMetaObject::invokeMethod(finish, "clicked");
  QMetaObject::invokeMethod(finish, "clicked");
  ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("PostCreateSuccessRoute"); }));
  // Still the one event from the recent channel; choosing the search result added none.
  EXPECT_EQ(analytics(QStringLiteral("POST_CHANNEL")).size(), 1);
  auto dao = container->read(postDaoProvider);
  const auto rows = wait(dao->get<PendingPostsTableData>());
  ASSERT_EQ(rows.size(), 1);
  // The row carries the channel chosen last, the search result, which is the store's third
  // channel.
  EXPECT_EQ(rows.first().channelId, feed->channels().at(2).value(QStringLiteral("id")).toString());
  EXPECT_EQ(rows.first().type, QStringLiteral("prayer"));
}

}  // namespace
