// The Global tab as a member sees it: the welcome dialog that comes back
// until got-it is pressed, and the cards of the cached stories under the
// topic and region filters.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "data/database/support_dao.h"
#include "devserver/feed_routes.h"
#include "devserver/news_routes.h"
#include "devserver/scripted_answer.h"
#include "env/app_state_providers.h"
#include "features/news/global_page_state.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class GlobalPageUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The pages' own texts come from the application's localisation layer.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    signIn();
  }

  void seed(const QString& feedKey, const QStringList& ids) {
    auto dao = container->read(newsDaoProvider);
    QList<NewsStoriesTableCompanion> rows;
    for (const QString& id : ids)
      rows << toNewsStoriesCompanion(NewsStoryModel{.id = id, .headline = QStringLiteral("Story ") + id,
                                                    .summary = QStringLiteral("What happened."),
                                                    .region = QStringLiteral("Kenya"),
                                                    .topics = QList<NewsTopicRefModel>{{.name = QStringLiteral("church"), .title = QStringLiteral("Church")}}});
    wait(dao->upsertNewsStories(rows));
    wait(dao->writeNewsFeedPageAt(feedKey, ids, 0));
  }
  void acknowledge() {
    wait(container->read(supportDaoProvider)
             ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("newsWelcomeAcknowledged"), .value = QString()}));
  }
  void openGlobal() {
    showRouter(QSize(800, 800));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    toTab(QStringLiteral("GlobalRoute"));
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:GlobalRoute"))); }));
  }
  void toTab(const QString& route) {
    wait(router->push(core::RouteValue{.name = route}));
    settle();
  }
  GlobalPageState* global() const {
    QQuickItem* page = find(QStringLiteral("page:GlobalRoute"));
    return page ? page->findChild<GlobalPageState*>() : nullptr;
  }
  QString dialogKind() const { return global() ? global()->dialogKind() : QString(); }
  // The supporter API's stories: `seeded` of them over every region and
  // topic, or none (stories are added to `news` then), 10 a page.
  void serveNews(int seeded) {
    feed = std::make_shared<devserver::FeedStore>(2);
    news = std::make_shared<devserver::NewsStore>(*feed, seeded);
    devserver::installNewsRoutes(server, news);
  }
  // A story of the API, `hoursAgo` old, under one topic.
  void addStory(const QString& id, const QString& topic, const QString& regionSlug, int hoursAgo) {
    news->addStory(regionSlug, QJsonObject{{"id", id}, {"headline", QStringLiteral("Story ") + id},
                                           {"summary", "What happened."}, {"region", "Kenya"},
                                           {"post_created_at", QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo)
                                                                   .toString(Qt::ISODate)},
                                           {"topics", QJsonArray{QJsonObject{{"name", topic}, {"title", topic}}}}});
  }
  // The cached list reaches the page 50 ms after it changed (on the project clock).
  bool cardsBecome(int count) {
    return waitUntil([&] {
      advance(std::chrono::milliseconds(50));
      return global() && global()->cards().size() == count;
    });
  }
  QList<devserver::HttpRequest> storyPages() const {
    return server.requestLog().matching("GET", QStringLiteral("/api/v1/stories"));
  }
  QQuickItem* list() const { return find(QStringLiteral("story_feed_") + global()->feedKey() + QStringLiteral("_list_view")); }
  double scrolled() const {
    QQuickItem* l = list();
    return l->property("scrolled").toDouble();
  }
  QQuickItem* globalSlot() const {
    QQuickItem* slot = find(QStringLiteral("navSlot:global"));
    return shown(slot) ? slot : find(QStringLiteral("railSlot:global"));
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::NewsStore> news;

  QStringList cardKeys() const {
    QStringList keys;
    for (const QVariant& card : global()->cards()) keys << card.toMap().value(QStringLiteral("key")).toString();
    return keys;
  }
};

TEST_F(GlobalPageUiTest, TheWelcomeComesBackUntilGotItIsPressed) {
  openGlobal();
  ASSERT_TRUE(waitUntil([&] { return dialogKind() == QStringLiteral("newsWelcome"); }));
  EXPECT_EQ(global()->dialog().value(QStringLiteral("title")).toString(), QStringLiteral("Global stories"));
  ASSERT_TRUE(waitForEvent(QStringLiteral("GLOBAL_VIEWED")));
  // Not now: it closes, and comes back on the next visit of the tab.
  global()->openDialog()->pressSecondary();
  settle();
  EXPECT_TRUE(dialogKind().isEmpty());
  toTab(QStringLiteral("ChannelsRoute"));
  toTab(QStringLiteral("GlobalRoute"));
  ASSERT_TRUE(waitUntil([&] { return dialogKind() == QStringLiteral("newsWelcome"); }));
  EXPECT_FALSE(wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged"))).has_value());
  // Got it: stored, and never shown again.
  global()->openDialog()->pressPrimary();
  ASSERT_TRUE(waitUntil([&] {
    return wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged"))).has_value();
  }));
  EXPECT_EQ(wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged")))->value,
            QStringLiteral("true"));
  toTab(QStringLiteral("ChannelsRoute"));
  toTab(QStringLiteral("GlobalRoute"));
  settle();
  // A read of the same store after the page's own check of the flag: the
  // database's worker answers in order, so the page has its answer by now.
  wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged")));
  settle();
  EXPECT_TRUE(dialogKind().isEmpty());
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("GLOBAL_VIEWED")), 1) << "once per page instance";
}

TEST_F(GlobalPageUiTest, WithATopicChosenEveryCardIsAListCard) {
  acknowledge();
  serveNews(0);
  addStory(QStringLiteral("s1"), QStringLiteral("church"), QStringLiteral("asia"), 1);
  addStory(QStringLiteral("s2"), QStringLiteral("church"), QStringLiteral("asia"), 2);
  addStory(QStringLiteral("s3"), QStringLiteral("healing"), QStringLiteral("asia"), 3);
  seed(QStringLiteral("all"), {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")});
  seed(QStringLiteral("topic:church"), {QStringLiteral("s1"), QStringLiteral("s2")});
  seed(QStringLiteral("topic:church|region:africa"), {});
  openGlobal();
  ASSERT_TRUE(cardsBecome(3));
  EXPECT_EQ(cardKeys(), (QStringList{QStringLiteral("story_hero_s1"), QStringLiteral("story_all_s2"),
                                     QStringLiteral("story_all_s3")}));
  EXPECT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("story_hero_s1"))); }));
  EXPECT_EQ(global()->cards().at(0).toMap().value(QStringLiteral("card")), QStringLiteral("lead"));
  EXPECT_TRUE(shown(find(QStringLiteral("topic_filter_all"))));

  global()->chooseTopic(QStringLiteral("church"));
  ASSERT_TRUE(cardsBecome(2));
  EXPECT_EQ(global()->feedIdentity(), QStringLiteral("story_feed_church_all"));
  EXPECT_EQ(cardKeys(), (QStringList{QStringLiteral("story_topic:church_s1"), QStringLiteral("story_topic:church_s2")}));
  for (const QVariant& card : global()->cards()) {
    EXPECT_EQ(card.toMap().value(QStringLiteral("card")), QStringLiteral("list"));
    EXPECT_FALSE(card.toMap().value(QStringLiteral("showTopics")).toBool());
  }
  EXPECT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("story_topic:church_s1"))); }));
  EXPECT_EQ(find(QStringLiteral("story_hero_s1")), nullptr);
  EXPECT_TRUE(shown(find(QStringLiteral("topic_filter_selected"))));
  ASSERT_TRUE(waitForEvent(QStringLiteral("STORIES_TOPIC_FILTER")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("STORIES_TOPIC_FILTER")).value("meta").toObject().value("topic"), "church");

  // A region as well, with nothing cached: the topic-in-region empty state,
  // whose button keeps the region and drops the topic.
  global()->chooseRegion(QStringLiteral("africa"));
  ASSERT_TRUE(waitUntil([&] {
    advance(std::chrono::milliseconds(50));
    return global()->cards().isEmpty() && shown(find(QStringLiteral("globalEmptyClearTopic")));
  }));
  click(find(QStringLiteral("globalEmptyClearTopic")));
  EXPECT_EQ(container->read(feedTopicProvider), std::nullopt);
  EXPECT_EQ(container->read(feedRegionProvider), std::optional<QString>(QStringLiteral("africa")));
}

TEST_F(GlobalPageUiTest, FurtherPagesLoadAsTheListNearsItsEndAndAFailedOneOffersARetry) {
  acknowledge();
  serveNews(25);
  openGlobal();
  ASSERT_TRUE(cardsBecome(10));
  ASSERT_EQ(storyPages().size(), 1);
  EXPECT_FALSE(storyPages().first().query.hasQueryItem(QStringLiteral("page")));
  // Page 2 is answered, page 3 fails once: the list may ask for page 3 as
  // soon as page 2 is shown.
  server.script("GET", QStringLiteral("/api/v1/stories"), devserver::ScriptedAnswer::passThrough());
  server.script("GET", QStringLiteral("/api/v1/stories"), devserver::ScriptedAnswer::status(503));
  // Down the list: page 2 comes when fewer than three cards are left below.
  auto toEnd = [&] { QMetaObject::invokeMethod(list(), "positionViewAtEnd"); };
  ASSERT_TRUE(waitUntil([&] {
    toEnd();
    advance(std::chrono::milliseconds(50));
    return global()->cards().size() == 20;
  })) << "at " << scrolled() << " asked " << storyPages().size();
  EXPECT_EQ(storyPages().at(1).queryItem(QStringLiteral("page")), QStringLiteral("2"));
  EXPECT_EQ(global()->cards().at(10).toMap().value(QStringLiteral("id")), QStringLiteral("story-0011"));
  // Page 3 fails: the error at the list's end, the pages shown stay.
  ASSERT_TRUE(waitUntil([&] {
    toEnd();
    return shown(find(QStringLiteral("globalMoreError")));
  }));
  EXPECT_EQ(storyPages().last().queryItem(QStringLiteral("page")), QStringLiteral("3"));
  EXPECT_EQ(global()->cards().size(), 20);
  const qsizetype asked = storyPages().size();
  toEnd();
  settle();
  EXPECT_EQ(storyPages().size(), asked) << "a failed page waits for its retry";
  click(find<QQuickItem>(QStringLiteral("globalMoreError"))->findChild<QQuickItem*>(QStringLiteral("networkErrorRetry")));
  ASSERT_TRUE(waitUntil([&] { return storyPages().size() == asked + 1; })) << "the retry asks again";
  ASSERT_TRUE(cardsBecome(25)) << global()->cards().size() << " cards, error shown "
                               << shown(find(QStringLiteral("globalMoreError"))) << ", more "
                               << global()->hasMore();
  EXPECT_EQ(storyPages().last().queryItem(QStringLiteral("page")), QStringLiteral("3"));
  // The cards come from the stored page and the end from the loader's answer:
  // either may be first.
  EXPECT_TRUE(waitUntil([&] { return !global()->hasMore(); })) << "page 3 of 3 was the last";
  EXPECT_FALSE(shown(find(QStringLiteral("globalMoreError"))));
}

TEST_F(GlobalPageUiTest, PullingDownRefreshesPageOneAndASecondTapOfTheTabScrollsUpFirst) {
  acknowledge();
  serveNews(25);
  showRouter(QSize(800, 800));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("DashboardRoute"));
  click(globalSlot());
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:GlobalRoute"))); }));
  ASSERT_TRUE(cardsBecome(10));

  // Pulled down from the top with the mouse: page 1 again, and the event.
  QQuickItem* l = list();
  const QPoint from = l->mapToScene(QPointF(l->width() / 2, 60)).toPoint();
  QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
  for (int dy = 10; dy <= 300; dy += 10) {
    QTest::mouseMove(window(), from + QPoint(0, dy), 10);
    QCoreApplication::processEvents();
  }
  QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 300), 10);
  ASSERT_TRUE(waitForEvent(QStringLiteral("STORIES_REFRESH_PAGE")));
  ASSERT_TRUE(waitUntil([&] { return storyPages().size() == 2; }));
  EXPECT_FALSE(storyPages().last().query.hasQueryItem(QStringLiteral("page")));
  ASSERT_TRUE(waitUntil([&] { return !global()->refreshing(); }));
  // The list springing back to its top after the release is no second pull.
  ASSERT_TRUE(waitUntil([&] { return !list()->property("moving").toBool(); }));
  settle();
  EXPECT_EQ(storyPages().size(), 2);
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("STORIES_REFRESH_PAGE")), 1);

  // Read on a little, then tap the tab again: back to the top, then page 1.
  ASSERT_TRUE(waitUntil([&] {
    wheel(list(), -2);
    return scrolled() > 300;
  }));
  const qsizetype before = storyPages().size();
  click(globalSlot());
  ASSERT_TRUE(waitUntil([&] { return scrolled() < 1; })) << scrolled();
  ASSERT_TRUE(waitUntil([&] {
    const auto pages = storyPages();
    return pages.size() > before && !pages.last().query.hasQueryItem(QStringLiteral("page"));
  }));
  EXPECT_TRUE(waitUntil([&] { return analyticsEvents().count(QStringLiteral("STORIES_REFRESH_PAGE")) == 2; }));

  // With a filter chosen, the second tap sets the filters back to all.
  global()->chooseRegion(QStringLiteral("asia"));
  ASSERT_TRUE(waitUntil([&] { return global()->feedKey() == QStringLiteral("all|region:asia"); }));
  click(globalSlot());
  ASSERT_TRUE(waitUntil([&] { return global()->feedKey() == QStringLiteral("all"); }));
  EXPECT_EQ(container->read(feedRegionProvider), std::nullopt);
  ASSERT_TRUE(cardsBecome(10)) << "the cached list of all stories";
}

TEST_F(GlobalPageUiTest, ListCardsShowTheirOutcomesAndCoversTheFacesAlteredLabel) {
  acknowledge();
  serveNews(0);
  addStory(QStringLiteral("lead"), QStringLiteral("healing"), QStringLiteral("asia"), 30);
  QJsonObject story{{"id", "clinic"}, {"headline", "A clinic opens"}, {"summary", "Patients came from far."},
                    {"region", "Nepal"},
                    {"post_created_at", QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate)},
                    {"cover", QJsonObject{{"url", "/seed/news/covers/story-0002.png"}, {"faces_altered", true}}},
                    {"metrics", QJsonObject{{"people_healed", 2}, {"new_believers", 1}, {"visitors", 5},
                                            {"bibles_distributed", 0}}}};
  news->addStory(QStringLiteral("asia"), story);
  openGlobal();
  ASSERT_TRUE(cardsBecome(2));
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return shown(card = find(QStringLiteral("story_all_clinic"))); }));
  auto* faces = qobject_cast<QQuickItem*>(findIn(card, QStringLiteral("storyFacesAltered")));
  ASSERT_TRUE(shown(faces));
  ASSERT_FALSE(faces->childItems().isEmpty());
  EXPECT_EQ(faces->childItems().first()->property("text").toString(), QStringLiteral("Faces altered"));
  QStringList metrics;
  std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
    if (at->objectName().startsWith(QLatin1String("storyMetric_"))) {
      metrics << at->objectName().mid(12) + QLatin1Char('=') +
                     at->findChild<QQuickItem*>(QStringLiteral("storyMetricLabel"))->property("text").toString();
    }
    for (QQuickItem* child : at->childItems()) collect(child);
  };
  collect(card);
  EXPECT_EQ(metrics, (QStringList{QStringLiteral("new_believers=new believer"),
                                  QStringLiteral("people_healed=people healed")}));
  // The lead card shows no outcomes; a card without the flag no label.
  QQuickItem* lead = find(QStringLiteral("story_hero_lead"));
  ASSERT_NE(lead, nullptr);
  EXPECT_FALSE(shown(qobject_cast<QQuickItem*>(findIn(lead, QStringLiteral("storyMetrics")))));
  EXPECT_FALSE(shown(qobject_cast<QQuickItem*>(findIn(lead, QStringLiteral("storyFacesAltered")))));
}

}  // namespace
