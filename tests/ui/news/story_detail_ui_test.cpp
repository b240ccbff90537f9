// The story detail page as a member sees it, over the local backend's
// supporter API: a cached story at once, a story that is gone, and one that
// could not be fetched offline and is fetched again when the network returns.

#include "ui/dashboard/shell_fixture.h"

#include "core/net/connectivity.h"
#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "devserver/http_response.h"
#include "env/device_providers.h"
#include "env/navigation/app_routes.h"

#include <QFont>

#include <atomic>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Drives the story page through its outcomes: a 404, a failure followed by a second fetch, a
// cached row that outlives a failed fetch, and a cover header that collapses on scrolling. The
// stories route answers from serverReachable at the time of each request, and connectivity is a
// manual object the container sees through an override, so a test switches either one between
// steps. Cached stories are written through the DAO before the page opens. The request log tells
// how often the page really asked.
class StoryDetailUiTest : public ShellFixture {
 protected:
  std::vector<core::Override> extraOverrides() override {
    // The provider gets its own shared copy of the object the fixture keeps, so a set() in a test
    // reaches the app's view of the network.
    auto net = connectivity;
    std::vector<core::Override> out;
    out.push_back(connectivityProvider.overrideWith(
        [net](const core::Ref&) -> std::shared_ptr<core::Connectivity> { return net; }));
    return out;
  }
  void SetUp() override {
    ShellFixture::SetUp();
    // The pages' own texts come from the application's localisation layer.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    signIn();
    server.route("GET", QStringLiteral("/api/v1/stories/<id>"), [this](const devserver::HttpRequest& request) {
      // The last path segment is the id: /api/v1/stories/s7 gives s7.
      const QString id = request.path.section(QLatin1Char('/'), -1);
      // Tested before serverReachable, so this id is a 404 in either state and never looks like a
      // network failure.
      if (id == QLatin1String("gone")) return devserver::HttpResponse::json(QJsonObject{{"message", "Not found"}}, 404);
      if (!serverReachable) return devserver::HttpResponse::json(QJsonObject{{"message", "unreachable"}}, 500);
      // The summary mixes an empty line and a line of spaces between its three texts, so the
      // paragraph test sees both kinds of blank line dropped.
      return devserver::HttpResponse::json(QJsonObject{
          {"data", QJsonObject{{"id", id}, {"headline", "Wells dug in Turkana"},
                               {"summary", "First line.\n\n   \nSecond line.\nThird line."},
                               {"region", "Kenya"}, {"region_iso", "KE"}}}});
    });
  }
  void open(const QString& id) {
    showRouter(QSize(800, 800));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    wait(router->push(StoryDetailRoute({.storyId = id})));
    settle();
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:StoryDetailRoute"))); }));
  }
  int fetches(const QString& id) const {
    return server.requestLog().matching("GET", QStringLiteral("/api/v1/stories/") + id).size();
  }

  // Initialised in place, so it exists before SetUp builds on it through extraOverrides.
  std::shared_ptr<core::ManualConnectivity> connectivity = std::make_shared<core::ManualConnectivity>();
  std::atomic<bool> serverReachable = true;
};

TEST_F(StoryDetailUiTest, AStoryThatIsGoneShowsTheNotFoundTextWithNoRetry) {
  open(QStringLiteral("gone"));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("storyNotFound"))); }));
  EXPECT_EQ(find(QStringLiteral("storyNotFound"))->property("text").toString(),
            QStringLiteral("This story is no longer available."));
  EXPECT_FALSE(shown(find(QStringLiteral("storyNetworkError"))));
  EXPECT_FALSE(shown(find(QStringLiteral("storyLoading"))));
  EXPECT_EQ(fetches(QStringLiteral("gone")), 1);
  // The network coming back does not ask again: the story does not exist.
  connectivity->set(core::ConnectivityResult::none);
  connectivity->set(core::ConnectivityResult::wifi);
  settle();
  EXPECT_EQ(fetches(QStringLiteral("gone")), 1);
}

TEST_F(StoryDetailUiTest, OfflineItIsFetchedAgainWhenTheNetworkComesBack) {
  serverReachable = false;
  open(QStringLiteral("s7"));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("storyNetworkError"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("storyNotFound"))));
  connectivity->set(core::ConnectivityResult::none);
  // The server still fails here, so a fetch made on losing the network would use up an attempt and
  // show in the count below.
  settle();
  serverReachable = true;
  connectivity->set(core::ConnectivityResult::wifi);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("storyContent"))); }))
      << fetches(QStringLiteral("s7")) << " fetches";
  // One failed fetch on opening and one when wifi returned; a third would mean the page also asked
  // on the change to none or asked twice on the return.
  EXPECT_EQ(fetches(QStringLiteral("s7")), 2);
  EXPECT_EQ(find(QStringLiteral("storyDetailHeadline"))->property("text").toString(),
            QStringLiteral("Wells dug in Turkana"));
  // One paragraph per line that is not blank, each below the one before
  // with room for its text, under a headline set larger than they are.
  QList<QQuickItem*> items;
  // A std::function, because the lambda has to name itself to recurse. It walks childItems, the
  // visual tree, and adds a parent before its children, so the list follows the order of the items
  // on the page.
  std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
    if (at->objectName() == QLatin1String("storyParagraph")) items << at;
    for (QQuickItem* child : at->childItems()) collect(child);
  };
  collect(find(QStringLiteral("storyContent")));
  QStringList paragraphs;
  for (QQuickItem* item : items) paragraphs << item->property("text").toString();
  EXPECT_EQ(paragraphs, (QStringList{QStringLiteral("First line."), QStringLiteral("Second line."),
                                     QStringLiteral("Third line.")}));
  for (qsizetype i = 0; i < items.size(); ++i) {
    // The font's pixel size is the least height one line of text can need; an item left at height
    // 0 would pass the position check below but not this one.
    const int size = items[i]->property("font").value<QFont>().pixelSize();
    EXPECT_GE(items[i]->height(), size) << "paragraph " << i;
    if (i > 0) EXPECT_GE(items[i]->y(), items[i - 1]->y() + items[i - 1]->height()) << "paragraph " << i;
  }
  // first() needs a non-empty list, and the loop above passes without a single check when there
  // are no items.
  ASSERT_FALSE(items.isEmpty());
  EXPECT_GT(find(QStringLiteral("storyDetailHeadline"))->property("font").value<QFont>().pixelSize(),
            items.first()->property("font").value<QFont>().pixelSize());
  // Back leaves the page.
  click(find(QStringLiteral("storyDetailBack")));
  EXPECT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("DashboardRoute"); }));
}

TEST_F(StoryDetailUiTest, ACachedStoryShowsAtOnceAndAFailedFetchLeavesIt) {
  // Stored and awaited before the page opens, so the row is already there at its first read.
  wait(container->read(newsDaoProvider)
           ->upsertNewsStories({toNewsStoriesCompanion(NewsStoryModel{
               .id = QStringLiteral("c1"), .headline = QStringLiteral("Cached headline"),
               .summary = QStringLiteral("Kept here.")})}));
  serverReachable = false;
  open(QStringLiteral("c1"));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("storyContent"))); }));
  // The fetch has to have reached the server before the checks below mean anything; without this
  // wait they could pass while no failure had happened yet.
  ASSERT_TRUE(waitUntil([&] { return fetches(QStringLiteral("c1")) == 1; }));
  settle();
  EXPECT_TRUE(shown(find(QStringLiteral("storyContent"))));
  EXPECT_FALSE(shown(find(QStringLiteral("storyNetworkError"))));
  EXPECT_EQ(find(QStringLiteral("storyDetailHeadline"))->property("text").toString(), QStringLiteral("Cached headline"));
}

TEST_F(StoryDetailUiTest, ACoverCollapsesUnderItsBackPillAndTheOutcomesShowTheirLabels) {
  QString summary;
  // Thirty lines, so there is text to read on through once the header has scrolled away.
  for (int i = 1; i <= 30; ++i) summary += QStringLiteral("Paragraph %1 of the report from the field.\n").arg(i);
  wait(container->read(newsDaoProvider)
           ->upsertNewsStories({toNewsStoriesCompanion(NewsStoryModel{
                                    .id = QStringLiteral("m1"), .headline = QStringLiteral("Clinic opens"),
                                    .summary = summary,
                                    .coverImageUrl = server.baseUrl().toString() + QStringLiteral("/covers/m1.png"),
                                    .coverFacesAltered = true,
                                    .metrics = QMap<QString, qint64>{{QStringLiteral("people_healed"), 2},
                                                                     {QStringLiteral("new_believers"), 1},
                                                                     {QStringLiteral("visitors"), 5},
                                                                     {QStringLiteral("bibles_distributed"), 0}}}),
                                toNewsStoriesCompanion(NewsStoryModel{.id = QStringLiteral("m2"),
                                                                      .headline = QStringLiteral("No picture")})}));
  // A fetch that succeeded would bring the route's own story, which has no cover and no metrics;
  // failing it keeps the cached row on the page.
  serverReachable = false;
  open(QStringLiteral("m1"));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("storyContent"))); }));
  QQuickItem* header = find(QStringLiteral("storyCoverHeader"));
  ASSERT_TRUE(shown(header));
  EXPECT_EQ(header->height(), 260);
  EXPECT_FALSE(shown(find(QStringLiteral("storyDetailAppBar")))) << "the cover is the header";
  QQuickItem* pill = find(QStringLiteral("storyBackPill"));
  ASSERT_TRUE(shown(pill));
  EXPECT_EQ(find(QStringLiteral("storyDetailFacesAltered"))->isVisible(), true);

  // The outcomes in display order, each with its label; unknown names and 0 left out.
  ASSERT_TRUE(shown(find(QStringLiteral("storyOutcomes"))));
  EXPECT_EQ(find(QStringLiteral("storyOutcomesTitle"))->property("text").toString(), QStringLiteral("Outcomes"));
  QStringList outcomes;
  std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
    if (at->objectName().startsWith(QLatin1String("storyOutcome_"))) {
      // The prefix storyOutcome_ is 13 characters long, so mid(13) leaves the metric's name. Its
      // underscore also keeps the container storyOutcomes and the labels storyOutcomeLabel out of
      // the match.
      outcomes << at->objectName().mid(13) + QLatin1Char('=') +
                      at->findChild<QQuickItem*>(QStringLiteral("storyOutcomeLabel"))->property("text").toString();
    }
    for (QQuickItem* child : at->childItems()) collect(child);
  };
  collect(find(QStringLiteral("storyOutcomes")));
  // Of the four metrics, bibles_distributed is dropped for its 0 and visitors, with 5, for its
  // name. The count chooses the wording: 1 gives the singular believer.
  EXPECT_EQ(outcomes, (QStringList{QStringLiteral("new_believers=new believer"),
                                   QStringLiteral("people_healed=people healed")}));

  // Read on: the picture moves at half the speed, the pill stays until the
  // header is down to a bar's height, then leaves with it.
  QQuickItem* content = find(QStringLiteral("storyContent"));
  QQuickItem* picture = find(QStringLiteral("storyCoverImage"));
  content->setProperty("contentY", 100);
  settle();
  // Half of the 100 scrolled. The pill has not moved, since 100 is short of the 204 at which it
  // starts to leave.
  EXPECT_EQ(picture->y(), 50);
  EXPECT_EQ(pill->y(), 8);
  content->setProperty("contentY", 300);
  settle();
  // The shift stops at half the header's height, 260 / 2 = 130, and not at half of 300, which
  // would be 150.
  EXPECT_EQ(picture->y(), 130) << "the header is gone; the picture stops with it";
  // At 204 the header has 260 - 204 = 56 left. From there the pill moves with the content, so at
  // 300 it sits at 8 - 96 = -88.
  EXPECT_EQ(pill->y(), 8 - (300 - 204));
  // At -88 the pill is above the window and could not be clicked, so the page goes back to the top
  // first.
  content->setProperty("contentY", 0);
  settle();
  click(pill);
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("DashboardRoute"); }));

  // Without a cover: the plain bar with its back button.
  wait(router->push(StoryDetailRoute({.storyId = QStringLiteral("m2")})));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("storyDetailBack"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("storyBackPill"))));
  EXPECT_FALSE(shown(find(QStringLiteral("storyCoverHeader"))));
  EXPECT_FALSE(shown(find(QStringLiteral("storyOutcomes"))));
}

}  // namespace
