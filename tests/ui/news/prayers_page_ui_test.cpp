// The prayer queue as a member sees it: opened over the dashboard, moved
// through with the arrow keys to its end page and back, closed.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "data/database/support_dao.h"
#include "devserver/feed_routes.h"
#include "devserver/news_routes.h"
#include "devserver/scripted_answer.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class PrayersPageUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The pages' own texts come from the application's localisation layer.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    signIn();
  }

  void seed(const QList<NewsStoryModel>& stories) {
    auto dao = container->read(newsDaoProvider);
    QList<NewsStoriesTableCompanion> rows;
    QStringList ids;
    for (const NewsStoryModel& s : stories) {
      rows << toNewsStoriesCompanion(s);
      ids << s.id;
    }
    wait(dao->upsertNewsStories(rows));
    wait(dao->writeNewsFeedPageAt(QStringLiteral("prayers"), ids, 0));
  }
  static NewsStoryModel story(const QString& id) {
    return NewsStoryModel{.id = id, .headline = QStringLiteral("Pray for ") + id,
                          .summary = QStringLiteral("A request from the field."),
                          .region = QStringLiteral("Kenya"), .regionIso = QStringLiteral("KE")};
  }
  void open() {
    showRouter(QSize(600, 800));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    push(QStringLiteral("PrayersRoute"));
  }
  int count(const QString& event) const { return analyticsEvents().count(event); }
  void hintDismissedBefore() {
    wait(container->read(supportDaoProvider)
             ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("prayersSwipeHintShown"), .value = QString()}));
  }
  // The supporter API's prayer requests (and the core API's posts that carry
  // their reactions), `stories` of them, 10 a page.
  void serveNews(int stories) {
    feed = std::make_shared<devserver::FeedStore>(4);
    news = std::make_shared<devserver::NewsStore>(*feed, stories);
    devserver::installFeedRoutes(server, feed, [](const devserver::HttpRequest&) { return true; });
    devserver::installNewsRoutes(server, news);
  }
  QStringList prayerPagesAsked() const {
    QStringList pages;
    for (const auto& r : server.requestLog().matching("GET", QStringLiteral("/api/v1/prayer-requests")))
      pages << r.queryItem(QStringLiteral("page"));
    return pages;
  }
  int pagerIndex() const { return find(QStringLiteral("prayersPager"))->property("currentIndex").toInt(); }
  // One card on, once the pager has moved.
  void next() {
    const int before = pagerIndex();
    key(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return pagerIndex() == before + 1; })) << "at " << before;
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::NewsStore> news;
};

TEST_F(PrayersPageUiTest, TheQueueIsPagedFromTheServerToItsRealEnd) {
  hintDismissedBefore();
  serveNews(25);
  open();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayer_story-0001"))); }));
  ASSERT_TRUE(waitUntil([&] { return prayerPagesAsked() == QStringList{QString()}; }))
      << "page 1 without a page parameter";
  // The next page is asked for three cards before the end of the first: not at index 6, at 7.
  for (int i = 0; i < 6; ++i) next();
  settle();
  EXPECT_EQ(prayerPagesAsked().size(), 1);
  next();
  ASSERT_TRUE(waitUntil([&] { return prayerPagesAsked().size() == 2; }));
  EXPECT_EQ(prayerPagesAsked().last(), QStringLiteral("2"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("prayersPager"))->property("count").toInt() == 21; }))
      << "20 requests and the end page";
  // On through page 3 to the last request and the end page after it.
  // Before the end page of page 2 is passed, page 3's cards are in: a key
  // pressed on the end page while they load has nowhere to go.
  while (pagerIndex() < 24) {
    if (pagerIndex() == 19) {
      ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("prayersPager"))->property("count").toInt() == 26; }));
    }
    next();
  }
  EXPECT_EQ(prayerPagesAsked(), (QStringList{QString(), QStringLiteral("2"), QStringLiteral("3")}));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayer_story-0025"))); }));
  next();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayersEndView"))); }));
  ASSERT_TRUE(waitForEvent(QStringLiteral("PRAYERS_COMPLETED")));
  // Page 3 of 3 was the last: nothing more is asked for.
  EXPECT_EQ(prayerPagesAsked().size(), 3);
  // The requests' linked posts were read for their reactions.
  const qsizetype postReads = std::count_if(server.requestLog().all().cbegin(), server.requestLog().all().cend(),
                                            [](const auto& r) { return r.path.startsWith(QStringLiteral("/api/posts/")); });
  EXPECT_GE(postReads, 25);
}

TEST_F(PrayersPageUiTest, AFailedFirstPageShowsTheErrorUntilARetryLoadsIt) {
  hintDismissedBefore();
  serveNews(12);
  server.script("GET", QStringLiteral("/api/v1/prayer-requests"), devserver::ScriptedAnswer::status(503), 2);
  open();
  // The first load and the one more attempt that follows it both fail: the error stays.
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayersError"))); }));
  ASSERT_TRUE(waitUntil([&] { return prayerPagesAsked().size() == 2; }));
  settle();
  EXPECT_EQ(prayerPagesAsked().size(), 2) << "a failed page is not asked for again by itself";
  auto* retry = find(QStringLiteral("networkErrorRetry"));
  ASSERT_NE(retry, nullptr);
  click(retry);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayer_story-0001"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("prayersError"))));
}

TEST_F(PrayersPageUiTest, TheEndIsReportedOnceHoweverOftenItIsReached) {
  wait(container->read(supportDaoProvider)
           ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("prayersSwipeHintShown"), .value = QString()}));
  seed({story(QStringLiteral("a")), story(QStringLiteral("b")), story(QStringLiteral("c"))});
  open();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayer_a"))); }));
  ASSERT_TRUE(waitForEvent(QStringLiteral("PRAYERS_OPENED")));
  // The hint was dismissed before (the row's value does not matter).
  EXPECT_FALSE(shown(find(QStringLiteral("prayerSwipeHint"))));

  for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayersEndView"))); }));
  ASSERT_TRUE(waitForEvent(QStringLiteral("PRAYERS_COMPLETED")));
  EXPECT_EQ(find(QStringLiteral("prayersEndTitle"))->property("text").toString().isEmpty(), false);
  // Back to the last card and on to the end again, twice.
  for (int i = 0; i < 2; ++i) {
    key(Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("PRAYERS_SWIPE")) == 3 + i; }));
    key(Qt::Key_Down);
  }
  ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("PRAYERS_SWIPE")) == 4; }));
  // Every other event has arrived by now; the end was logged once.
  ASSERT_TRUE(waitUntil([&] { return server.requestLog().matching("POST", QStringLiteral("/api/analytics")).size() >= 6; }));
  EXPECT_EQ(count(QStringLiteral("PRAYERS_COMPLETED")), 1);
  EXPECT_EQ(count(QStringLiteral("PRAYERS_OPENED")), 1);
  // The swipe events name the card: index 1 is story b.
  const QJsonObject first = [&] {
    for (const auto& r : server.requestLog().matching("POST", QStringLiteral("/api/analytics")))
      if (r.jsonObject().value(QStringLiteral("event")) == QStringLiteral("PRAYERS_SWIPE")) return r.jsonObject();
    return QJsonObject();
  }();
  EXPECT_TRUE(QJsonDocument(first).toJson().contains("\"b\"")) << QJsonDocument(first).toJson().toStdString();

  click(find(QStringLiteral("prayersClose")));
  EXPECT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("DashboardRoute"); }));
}

TEST_F(PrayersPageUiTest, AnsweredRequestsAreLeftOutAndTheHintShowsUntilDismissed) {
  NewsStoryModel prayed = story(QStringLiteral("done"));
  seed({prayed, story(QStringLiteral("open"))});
  wait(container->read(newsDaoProvider)
           ->updateNewsStoryReactionState(QStringLiteral("done"), std::nullopt, 3, std::nullopt, std::nullopt, true,
                                          std::nullopt));
  open();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayer_open"))); }));
  EXPECT_EQ(find(QStringLiteral("prayer_done")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("prayerSwipeHint"))); }));
  click(find(QStringLiteral("prayerSwipeHintGotIt")));
  EXPECT_FALSE(shown(find(QStringLiteral("prayerSwipeHint"))));
  EXPECT_TRUE(waitUntil([&] {
    return wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("prayersSwipeHintShown"))).has_value();
  }));
}

}  // namespace
