/*
 * Drives the news service, the region summaries and the viewer count provider against the local
 * backend. Most tests fetch once to fill the cache, script an answer or a failure for a route, act
 * again, and then check the result, the request log and the database rows together. Scripted
 * answers stand in front of the stores' own, for one request or, with kAlways, for as long as the
 * test runs. Tests of time-outs and timers install a fake clock before starting the work they
 * time, then move it by hand.
 */
#include "news_fixture.h"

#include "data/database/news_row_conversions.h"
#include "data/database/support_dao.h"
#include "data/services/news_providers.h"
#include "data/services/region_summary_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;
using devserver::DevServer;
using devserver::ScriptedAnswer;

class NewsServiceTest : public NewsFixture {
 protected:
  // A post of the feed's form that a story links to, with these counts.
  void putLinkedPost(const QString& id, int prayers, int praises) {
    // Copies a post of the feed so that the remaining fields have the form the client expects,
    // then overwrites the id, counts and flags. Callers thus know the exact numbers a story should
    // take over from it.
    QJsonObject post = feed->posts().first();
    post.insert(QStringLiteral("id"), id);
    post.insert(QStringLiteral("prayer_count"), prayers);
    post.insert(QStringLiteral("praise_count"), praises);
    post.insert(QStringLiteral("like_count"), 0);
    post.insert(QStringLiteral("is_prayed"), false);
    post.insert(QStringLiteral("is_praised"), false);
    post.insert(QStringLiteral("is_liked"), false);
    post.insert(QStringLiteral("is_viewed"), false);
    feed->putPostOutsideFeed(post);
  }
  NewsStoryModel cachedStory(const QString& id) {
    for (const NewsStoriesTableData& row : storyRows()) {
      if (row.id == id) return newsStoryModelFromRow(row);
    }
    // This marks the test as failed without stopping it, and the caller goes on with a default
    // story.
    ADD_FAILURE() << "no cached story " << id.toStdString();
    return {};
  }
};

TEST_F(NewsServiceTest, KeysThatAreNotANumberFetchPageOneWithoutAPageParameter) {
  for (const QString& key : {QString(), QStringLiteral("1"), QStringLiteral("x")}) {
    // Cleared for each key, so that the single request found below belongs to this round.
    server.requestLog().clear();
    const Cursor<NewsStoryModel> page = wait(service()->fetchStoriesPage(key));
    EXPECT_FALSE(page.hasError()) << key.toStdString();
    ASSERT_EQ(storyRequests().size(), 1);
    EXPECT_FALSE(storyRequests().first().query.hasQueryItem(QStringLiteral("page"))) << key.toStdString();
    EXPECT_EQ(page.items().size(), 10);
    EXPECT_EQ(page.nextPageKey(), QStringLiteral("2"));
  }
  const Cursor<NewsStoryModel> second = wait(service()->fetchStoriesPage(QStringLiteral("2")));
  EXPECT_EQ(storyRequests().last().queryItem(QStringLiteral("page")), QStringLiteral("2"));
  EXPECT_EQ(second.nextPageKey(), QStringLiteral("3"));
  // Page 2 keeps page 1's rows and follows them.
  const auto index = indexOf(QStringLiteral("all"));
  // Page 2 starts at (2 - 1) * 10 = 10, so its first story, story-0011, sits right after the ten
  // rows of page 1. Fetching page 1 three times above has added no duplicates either.
  ASSERT_EQ(index.size(), 20);
  EXPECT_EQ(index.first(), std::make_pair(qint64(0), QStringLiteral("story-0001")));
  EXPECT_EQ(index.at(10), std::make_pair(qint64(10), QStringLiteral("story-0011")));
  // The linked posts were refreshed into the rows.
  const NewsStoryModel first = cachedStory(QStringLiteral("story-0001"));
  EXPECT_EQ(first.prayerCount(), feed->post(*first.postId()).value(QStringLiteral("prayer_count")).toInt());
  // Rules out that the two counts agree merely because both are zero.
  EXPECT_GT(first.prayerCount(), 0);
}

TEST_F(NewsServiceTest, TheMetaOfPageTwoOfFiveGivesKeyThreeAndPositionsFromTwenty) {
  const QDateTime at = QDateTime::currentDateTimeUtc();
  // The number 7 and the object without an id are broken entries among three good ones. They must
  // neither fail the page nor use up a position.
  server.script("GET", QStringLiteral("/api/v1/stories"),
                ScriptedAnswer::json(200, QJsonObject{{"data", QJsonArray{wireStory("m1", at), wireStory("m2", at), 7,
                                                                          QJsonObject{{"headline", "no id"}},
                                                                          wireStory("m3", at)}},
                                                      {"meta", QJsonObject{{"current_page", 2}, {"last_page", 5}, {"per_page", 20}}}}));
  // The meta sets the page size, not the usual 10: the first position is (2 - 1) * 20 = 20, and
  // the three usable stories take 20, 21 and 22. As page 2 is below the last page 5, the next key
  // is 3.
  const Cursor<NewsStoryModel> page = wait(service()->fetchStoriesPage(QStringLiteral("2"), std::nullopt, false));
  EXPECT_FALSE(page.hasError());
  EXPECT_EQ(page.nextPageKey(), QStringLiteral("3"));
  EXPECT_EQ(page.items().size(), 3) << "the entry without an id is skipped";
  EXPECT_EQ(indexOf(QStringLiteral("all")),
            (QList<std::pair<qint64, QString>>{{20, "m1"}, {21, "m2"}, {22, "m3"}}));

  // Without meta, page 1 has no next page and starts at 0 (10 per page).
  server.script("GET", QStringLiteral("/api/v1/stories"),
                ScriptedAnswer::json(200, QJsonObject{{"data", QJsonArray{wireStory("n1", at)}}}));
  // A region has its own feed key, so n1 starts at 0 there although the list under "all" already
  // holds rows from 20 on.
  const Cursor<NewsStoryModel> only =
      wait(service()->fetchStoriesPage(QStringLiteral("1"), QStringLiteral("asia"), false));
  EXPECT_FALSE(only.nextPageKey().has_value());
  EXPECT_EQ(indexOf(QStringLiteral("all|region:asia")), (QList<std::pair<qint64, QString>>{{0, "n1"}}));
}

TEST_F(NewsServiceTest, ATimeOutOnPageThreeGivesAnEmptyErrorPageAndLeavesTheCache) {
  wait(service()->fetchStoriesPage(QStringLiteral("1"), std::nullopt, false));
  // Snapshots of both tables, since a failed page must change neither the order of the list nor
  // the stories themselves.
  const auto indexBefore = indexOf(QStringLiteral("all"));
  const auto rowsBefore = storyRows();
  ASSERT_EQ(indexBefore.size(), 10);

  // Installed after page 1 has come in, so that only the request for page 3 is timed by the fake
  // clock.
  core::FakeClock fake(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride useFake(fake);
  server.script("GET", QStringLiteral("/api/v1/stories"), ScriptedAnswer::hang());
  // Holds the running task without waiting for it, because it can finish only once the clock below
  // is moved.
  PendingTask<Cursor<NewsStoryModel>> pending(service()->fetchStoriesPage(QStringLiteral("3"), std::nullopt, false));
  // Page 1 was the first request. Waiting until the second has reached the server makes sure the
  // request is under way before time passes.
  ASSERT_TRUE(until([&] { return storyRequests().size() == 2; }));
  EXPECT_EQ(storyRequests().last().queryItem(QStringLiteral("page")), QStringLiteral("3"));
  fake.advance(7s);
  // Gives a time-out that fired too early the chance to finish the task, so that the check after
  // it means something.
  QCoreApplication::processEvents();
  EXPECT_FALSE(pending.done()) << "online, a page has 8 s";
  fake.advance(1s);
  ASSERT_TRUE(until([&] { return pending.done(); }));
  // Throws if the task ended in an exception. A page that timed out has to come back as a value
  // with an error in it instead.
  pending.rethrow();
  const Cursor<NewsStoryModel>& page = *pending.value();
  EXPECT_TRUE(page.hasError());
  EXPECT_TRUE(page.items().isEmpty());
  // The failed page names itself as the next one, so loading more asks for page 3 again and does
  // not skip it.
  EXPECT_EQ(page.nextPageKey(), QStringLiteral("3"));
  EXPECT_EQ(indexOf(QStringLiteral("all")), indexBefore);
  EXPECT_EQ(storyRows(), rowsBefore);
}

TEST_F(NewsServiceTest, PrayerQueuePagesAreStoredUnderPrayersAndAFailedOneKeepsItsKey) {
  // Reads the log anew at each call, so last() is the request of the fetch just made.
  auto asked = [this] { return server.requestLog().matching("GET", QStringLiteral("/api/v1/prayer-requests")); };
  const Cursor<NewsStoryModel> first = wait(service()->fetchPrayerQueuePage(QStringLiteral("x"), false));
  ASSERT_FALSE(first.hasError());
  ASSERT_EQ(asked().size(), 1);
  EXPECT_FALSE(asked().last().query.hasQueryItem(QStringLiteral("page"))) << "a key that is no number is page 1";
  EXPECT_EQ(first.nextPageKey(), QStringLiteral("2"));
  const Cursor<NewsStoryModel> second = wait(service()->fetchPrayerQueuePage(QStringLiteral("2"), false));
  EXPECT_EQ(asked().last().queryItem(QStringLiteral("page")), QStringLiteral("2"));
  EXPECT_EQ(second.nextPageKey(), QStringLiteral("3"));
  auto index = indexOf(QStringLiteral("prayers"));
  // Two pages of ten without replace: page 2 was added at positions 10 to 19 and page 1 was kept.
  ASSERT_EQ(index.size(), 20);
  EXPECT_EQ(index.at(10), std::make_pair(qint64(10), QStringLiteral("story-0011")));
  EXPECT_TRUE(indexOf(QStringLiteral("all")).isEmpty()) << "the Global feed's list is not shared";
  // The linked posts were read into the rows.
  const NewsStoryModel story = cachedStory(QStringLiteral("story-0012"));
  EXPECT_EQ(story.prayerCount(), feed->post(*story.postId()).value(QStringLiteral("prayer_count")).toInt());

  // A failed page: no items, its own key again, the cache as it was.
  const auto rowsBefore = storyRows();
  // Scripted for one request only, which leaves the route free for the answer scripted further
  // down.
  server.script("GET", QStringLiteral("/api/v1/prayer-requests"), ScriptedAnswer::status(500));
  const Cursor<NewsStoryModel> failed = wait(service()->fetchPrayerQueuePage(QStringLiteral("3"), false));
  EXPECT_TRUE(failed.hasError());
  EXPECT_TRUE(failed.items().isEmpty());
  EXPECT_EQ(failed.nextPageKey(), QStringLiteral("3"));
  EXPECT_EQ(indexOf(QStringLiteral("prayers")), index);
  EXPECT_EQ(storyRows(), rowsBefore);

  // Page 1 with replace and no meta: the last page, 10 a page, the older rows gone.
  const QDateTime at = QDateTime::currentDateTimeUtc();
  server.script("GET", QStringLiteral("/api/v1/prayer-requests"),
                ScriptedAnswer::json(200, QJsonObject{{"data", QJsonArray{wireStory("r1", at), wireStory("r2", at)}}}));
  // With replace, the 20 rows stored so far give way to the two of this answer, at positions 0 and
  // 1. With no meta there is nothing to promise a further page, so the next key is empty.
  const Cursor<NewsStoryModel> fresh = wait(service()->fetchPrayerQueuePage(QStringLiteral("1"), true));
  EXPECT_FALSE(fresh.nextPageKey().has_value());
  EXPECT_EQ(indexOf(QStringLiteral("prayers")), (QList<std::pair<qint64, QString>>{{0, "r1"}, {1, "r2"}}));
}

TEST_F(NewsServiceTest, OfflineTheRequestTimeoutIsThreeSeconds) {
  EXPECT_EQ(wait(service()->requestTimeout()), 8000ms);
  // The service is the same kept instance before and after the switch, so the time-out has to
  // follow the connectivity at each call and cannot be fixed when the service is built.
  connectivity->set(core::ConnectivityResult::none);
  EXPECT_EQ(wait(service()->requestTimeout()), 3000ms);
}

TEST_F(NewsServiceTest, TopicsReplaceTheCacheAndABadListLeavesIt) {
  const QList<NewsTopicModel> topics = wait(service()->loadTopics());
  ASSERT_EQ(topics.size(), 8);
  // The position is the place in the server's list counted from 0, so the third topic has 2.
  EXPECT_EQ(topics.at(2).position(), 2);
  auto d = dao();
  EXPECT_EQ(wait(d->get<NewsTopicsTableData>()).size(), 8);
  // The status is 200 but the data is a string. The list has to be found good before the old rows
  // are replaced, or the cache would end up empty; the 8 topics must still be there afterwards.
  server.script("GET", QStringLiteral("/api/v1/topics"), ScriptedAnswer::json(200, QJsonObject{{"data", "nope"}}));
  EXPECT_THROW(wait(service()->loadTopics()), std::exception);
  EXPECT_EQ(wait(d->get<NewsTopicsTableData>()).size(), 8);
}

TEST_F(NewsServiceTest, RegionOptionsFallBackToTheContinents) {
  // The second region has no slug to ask for stories with, so it is dropped and the first one is
  // still used.
  news->setRegions({QJsonObject{{"name", "Middle East"}, {"slug", "middle-east"}}, QJsonObject{{"name", "Nowhere"}}});
  const QList<RegionOption> served = wait(service()->fetchRegionOptions());
  EXPECT_EQ(served, (QList<RegionOption>{{.name = "Middle East", .slug = "middle-east"}}));
  // An empty list counts as no answer, the same as the failure scripted next: both give the
  // built-in regions, so the choice is never empty.
  server.script("GET", QStringLiteral("/api/v1/regions"), ScriptedAnswer::json(200, QJsonObject{{"data", QJsonArray()}}));
  EXPECT_EQ(wait(service()->fetchRegionOptions()), RegionOption::builtIn());
  server.script("GET", QStringLiteral("/api/v1/regions"), ScriptedAnswer::status(500));
  EXPECT_EQ(wait(service()->fetchRegionOptions()), RegionOption::builtIn());
}

TEST_F(NewsServiceTest, WithTheSummaryEndpointDownTheSummariesComeFromTheCachedStories) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Clears the seeded stories so that the sums below come from the three added here and nothing
  // else.
  news->clearStories();
  putLinkedPost(QStringLiteral("p-10"), 5, 2);
  putLinkedPost(QStringLiteral("p-20"), 7, 3);
  // The ages pick the periods: 10 and 20 days are outside the week but inside the month, while the
  // story for Asia is one hour old and has no post.
  news->addStory(QStringLiteral("africa"), wireStory("a10", now.addDays(-10), "p-10"));
  news->addStory(QStringLiteral("africa"), wireStory("a20", now.addDays(-20), "p-20", "Ghana"));
  news->addStory(QStringLiteral("asia"), wireStory("s1", now.addSecs(-3600), QString(), "Nepal"));
  // Fills the cache region by region while the server still answers. This also brings in the
  // counts of the linked posts, which the summaries add up later.
  for (const RegionOption& region : RegionOption::builtIn()) {
    wait(service()->fetchStoriesPage(QStringLiteral("1"), region.slug()));
  }
  // These failures have to last, as the fallback sends one request per region and a single
  // scripted answer would be used up by the first. From here on the cache is the only source.
  server.script("GET", QStringLiteral("/api/v1/regions/summary"), ScriptedAnswer::status(503), DevServer::kAlways);
  server.script("GET", QStringLiteral("/api/v1/stories"), ScriptedAnswer::status(503), DevServer::kAlways);
  server.script("GET", QStringLiteral("/api/posts/<id>"), ScriptedAnswer::status(503), DevServer::kAlways);
  // Drops the requests that filled the cache, so that the count of 6 covers the fallback alone.
  server.requestLog().clear();

  const QList<RegionSummaryModel> summaries = wait(container->read(regionSummaryServiceProvider)->fetchSummaries());
  EXPECT_EQ(storyRequests().size(), 6) << "one page per region was asked for";
  ASSERT_EQ(summaries.size(), 6);
  const RegionSummaryModel& africa = summaries.at(0);
  EXPECT_EQ(africa.slug(), QStringLiteral("africa"));
  EXPECT_EQ(africa.storiesThisWeek(), 0);
  EXPECT_EQ(africa.storiesThisMonth(), 2);
  // With 0 stories in the week and 2 in the month, the summary turns to the monthly number.
  EXPECT_TRUE(africa.showMonth());
  // Sums over the two linked posts: 5 + 7 = 12 prayers here and 2 + 3 = 5 praises below.
  EXPECT_EQ(africa.prayersRecent(), 12);
  EXPECT_EQ(africa.praisesRecent(), 5);
  // Kenya comes before Ghana because its story is the newer one. Both carry KE, since wireStory
  // writes that code for any country.
  EXPECT_EQ(africa.activeCountries(),
            (QList<RegionModel>{{.name = "Kenya", .iso = "KE"}, {.name = "Ghana", .iso = "KE"}}));
  ASSERT_TRUE(africa.latest());
  EXPECT_EQ(africa.latest()->id(), QStringLiteral("a10"));
  // Asia's story is one hour old, which makes the region live. The region after it got no stories
  // and so has no latest one.
  EXPECT_TRUE(summaries.at(1).live());
  EXPECT_FALSE(summaries.at(2).latest().has_value());
}

TEST_F(NewsServiceTest, TheServerSummariesAreUsedAndTheirLatestStoriesCached) {
  const QList<RegionSummaryModel> summaries = wait(container->read(regionSummaryServiceProvider)->fetchSummaries());
  ASSERT_EQ(summaries.size(), 6);
  EXPECT_TRUE(storyRequests().isEmpty()) << "no fallback";
  ASSERT_TRUE(summaries.first().latest());
  const QString latest = summaries.first().latest()->id();
  // No page of stories was fetched in this test, so the row can only have been written along with
  // the summaries. The lookup itself fails the test if the row is absent.
  EXPECT_FALSE(cachedStory(latest).headline().isEmpty());
}

TEST_F(NewsServiceTest, WithNoNetworkAndAnEmptyCacheFetchingFailsAndTheCachedSummariesAreEmpty) {
  // The regions route is down as well, so the list of regions has to come from the built-in ones.
  for (const char* path : {"/api/v1/regions/summary", "/api/v1/stories", "/api/v1/regions"}) {
    server.script("GET", QString::fromLatin1(path), ScriptedAnswer::status(503), DevServer::kAlways);
  }
  auto summaryService = container->read(regionSummaryServiceProvider);
  // The routes fail much as in the test of the fallback, but here no stories are cached. With
  // nothing to build from, the failure reaches the caller and is not shown as six empty summaries.
  EXPECT_THROW(wait(summaryService->fetchSummaries()), std::exception);
  // Reading the cache alone does not fail: it gives one summary per region even with no rows.
  const QList<RegionSummaryModel> cached = wait(summaryService->cachedSummaries());
  ASSERT_EQ(cached.size(), 6);
  for (const RegionSummaryModel& summary : cached) {
    // One expectation for four values: a live flag, a latest story or any count other than zero
    // fails it.
    EXPECT_FALSE(summary.live() || summary.latest() || summary.storiesThisMonth() || summary.prayersRecent());
    EXPECT_TRUE(summary.activeCountries().isEmpty());
  }
}

TEST_F(NewsServiceTest, TheViewerTokenIs44CharactersReusedAndNoSupporterRequestCarriesTheBearerToken) {
  auto s = service();
  // The first count creates the token and stores it. The second has to send the stored one, so the
  // server knows a single viewer after two requests.
  const qint64 first = wait(s->fetchViewerCount());
  const std::optional<QString> token = wait(storage->read(QStringLiteral("news_viewer_token")));
  ASSERT_TRUE(token);
  EXPECT_EQ(token->size(), 44);
  EXPECT_EQ(wait(s->fetchViewerCount()), first);
  const auto viewers = server.requestLog().matching("GET", QStringLiteral("/api/viewers"));
  ASSERT_EQ(viewers.size(), 2);
  for (const auto& request : viewers) EXPECT_EQ(QString::fromUtf8(request.header("X-Viewer-Token")), *token);
  EXPECT_EQ(news->viewerTokens().size(), 1);
  server.script("GET", QStringLiteral("/api/viewers"), ScriptedAnswer::json(200, QJsonObject{}));
  EXPECT_EQ(wait(s->fetchViewerCount()), 0) << "an answer without a count";

  // One call to each of the other supporter routes, so that the loop below has a request of each
  // kind to look at.
  wait(s->loadTopics());
  wait(s->fetchRegionOptions());
  wait(s->fetchStoriesPage(QString()));
  int supporter = 0;
  int core = 0;
  // The log has not been cleared since set-up, so requests of the sign-in may be in it too. They
  // match neither branch and are not counted.
  for (const auto& request : server.requestLog().all()) {
    if (request.path.startsWith(QStringLiteral("/api/v1/")) || request.path == QStringLiteral("/api/viewers")) {
      ++supporter;
      EXPECT_FALSE(request.hasHeader("Authorization")) << request.path.toStdString();
    } else if (request.path.startsWith(QStringLiteral("/api/posts/"))) {
      ++core;
      EXPECT_TRUE(request.header("Authorization").startsWith("Bearer ")) << "the post refresh is the member's";
    }
  }
  // Three viewer counts, the topics, the regions and one page of stories make 6.
  EXPECT_EQ(supporter, 6);
  // One refresh for the linked post of each of the ten stories on the page.
  EXPECT_EQ(core, 10);
}

TEST_F(NewsServiceTest, TheViewerCountIsPolledAtOnceAndEveryThirtySeconds) {
  // Installed before anyone listens, so that the provider's timer is started on this clock and 30
  // s pass only when the test says so.
  core::FakeClock fake(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride useFake(fake);
  QList<qint64> counts;
  auto listening = container->listen(newsViewerCountProvider, [&counts](auto, const core::AsyncValue<qint64>& next) {
    // Repeated notifications with the same count are skipped, so the list holds the changes and
    // its size can be waited for.
    if (next.hasValue() && (counts.isEmpty() || counts.last() != next.value())) counts.append(next.value());
  });
  ASSERT_TRUE(until([&] { return !counts.isEmpty(); }));
  auto polls = [this] { return server.requestLog().count("GET", QStringLiteral("/api/viewers")); };
  EXPECT_EQ(polls(), 1);
  EXPECT_EQ(counts, QList<qint64>{24}) << "23 others and this installation";
  // A failed poll emits nothing: the count after it is the next success's.
  server.script("GET", QStringLiteral("/api/viewers"), ScriptedAnswer::json(503, QJsonObject{{"count", 1}}));
  fake.advance(30s);
  ASSERT_TRUE(until([&] { return polls() == 2; }));
  // Scripted only after poll 2 has arrived, so that it answers poll 3. The fraction is cut off,
  // not rounded: 99.7 becomes 99.
  server.script("GET", QStringLiteral("/api/viewers"), ScriptedAnswer::json(200, QJsonObject{{"count", 99.7}}));
  fake.advance(30s);
  ASSERT_TRUE(until([&] { return counts.size() == 2; }));
  EXPECT_EQ(counts, (QList<qint64>{24, 99}));
  EXPECT_EQ(polls(), 3);
}

TEST_F(NewsServiceTest, TheViewerCountAndSummariesAreKeptForTheirTimeAfterTheLastListenerLeaves) {
  core::FakeClock fake(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride useFake(fake);
  auto polls = [this] { return server.requestLog().count("GET", QStringLiteral("/api/viewers")); };
  // Returns the subscription, and closing that is what makes the last listener leave.
  auto listenToCount = [this] { return container->listen(newsViewerCountProvider, [](auto, const auto&) {}); };
  auto badge = listenToCount();
  ASSERT_TRUE(until([&] { return polls() == 1; }));
  // Watched for ten minutes: the keep-alive counts from the leaving, not from the build.
  // (Each poll is let answer before the clock moves on past its time-out.)
  for (int i = 1; i <= 20; ++i) {
    fake.advance(30s);
    ASSERT_TRUE(until([&] { return polls() == 1 + i; })) << i;
  }
  badge.close();
  // Three more steps bring 24 polls and put the clock 90 s after the leaving. The 29 s that follow
  // make 119, one short of the limit.
  for (int i = 1; i <= 3; ++i) {
    fake.advance(30s);
    ASSERT_TRUE(until([&] { return polls() == 21 + i; })) << "still polling every 30 s meanwhile";
  }
  fake.advance(29s);
  // Lets the container carry out what is due before it is asked, since a provider to be dropped
  // might otherwise still be listed.
  container->flush();
  ASSERT_TRUE(container->exists(newsViewerCountProvider)) << "kept 120 s after the last listener";
  // Back within the time: the same stream and timer, no poll at once, and
  // leaving again starts the 120 s anew.
  badge = listenToCount();
  // This takes the clock to 129 s after the first leaving. If returning had not cancelled the old
  // 120 s, the provider would be lost in the steps below.
  fake.advance(10s);
  badge.close();
  // 119 s and then 1 s, to meet the limit of 120 s from both sides.
  fake.advance(119s);
  container->flush();
  EXPECT_TRUE(container->exists(newsViewerCountProvider));
  fake.advance(1s);
  QCoreApplication::processEvents();
  container->flush();
  EXPECT_FALSE(container->exists(newsViewerCountProvider));
  // A poll the old provider started may still be on its way; the new
  // provider's own poll is told apart by the count it is answered with.
  server.script("GET", QStringLiteral("/api/viewers"), ScriptedAnswer::json(200, QJsonObject{{"count", 777}}),
                server.kAlways);
  badge = listenToCount();
  ASSERT_TRUE(until([&] {
    return container->read(newsViewerCountProvider).valueOrNull() == std::optional<qint64>(777);
  })) << "a new provider polls at once";
  badge.close();

  // The summaries likewise: 300 s after the last listener, however long they were watched.
  auto overview = container->listen(regionSummariesProvider, [](auto, const auto&) {});
  ASSERT_TRUE(until([&] { return container->read(regionSummariesProvider).hasValue(); }));
  // Twice the 300 s limit passes while someone listens. Were the time counted from the build, the
  // summaries would be gone as soon as the listener leaves.
  fake.advance(600s);
  overview.close();
  fake.advance(299s);
  container->flush();
  EXPECT_TRUE(container->exists(regionSummariesProvider));
  fake.advance(1s);
  QCoreApplication::processEvents();
  container->flush();
  EXPECT_FALSE(container->exists(regionSummariesProvider));
}

TEST_F(NewsServiceTest, AToggleTakesTheServersCountsAndAFailedOneRestoresTheStory) {
  wait(service()->fetchStoriesPage(QString()));
  auto s = service();
  const NewsStoryModel story = cachedStory(QStringLiteral("story-0002"));
  // The server's counts before the toggle, as the base for the plus one below.
  const QJsonObject post = feed->post(*story.postId());
  ASSERT_FALSE(story.isPrayed());
  const qint64 version = s->reactionVersionOf(story.id());

  wait(s->toggleReaction(story, NewsReactionType::prayer, true));
  const NewsStoryModel prayed = cachedStory(story.id());
  EXPECT_TRUE(prayed.isPrayed());
  EXPECT_EQ(prayed.prayerCount(), post.value(QStringLiteral("prayer_count")).toInt() + 1);
  // A toggle that succeeds moves the version on by 2. The failed one below leaves it where it
  // stood, at the same version + 2.
  EXPECT_EQ(s->reactionVersionOf(story.id()), version + 2);

  server.script("POST", QStringLiteral("/api/posts/<id>/praises"), ScriptedAnswer::status(500));
  // The error reaches the caller, and the row still has to be back at the state before the toggle,
  // flag and count alike.
  EXPECT_THROW(wait(s->toggleReaction(prayed, NewsReactionType::praise, true)), core::RequestError);
  const NewsStoryModel restored = cachedStory(story.id());
  EXPECT_FALSE(restored.isPraised());
  EXPECT_EQ(restored.praiseCount(), prayed.praiseCount());
  EXPECT_EQ(s->reactionVersionOf(story.id()), version + 2);

  // A story without a post is left alone.
  const qint64 requests = server.requestLog().size();
  // With the post id taken away there is nothing to send a reaction to: no request goes out and
  // the cached row stays equal.
  wait(s->toggleReaction(story.with(&NewsStoryModel::postId, std::nullopt), NewsReactionType::like, true));
  EXPECT_EQ(server.requestLog().size(), requests);
  EXPECT_EQ(cachedStory(story.id()), restored);
}

TEST_F(NewsServiceTest, RemovingAPraiseAtZeroWritesZero) {
  wait(service()->fetchStoriesPage(QString()));
  auto s = service();
  NewsStoryModel story = cachedStory(QStringLiteral("story-0003"));
  // Writes a state the server would hardly give, praised with a count of 0, so that taking the
  // praise away would lead to -1 without a lower bound.
  wait(s->writeReactionState(story.id(), NewsReactionType::praise, 0, true));
  story = cachedStory(story.id());
  core::FakeClock fake(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride useFake(fake);
  // The request hangs so that the row can be read while the answer is still awaited.
  server.script("DELETE", QStringLiteral("/api/posts/<id>/praises"), ScriptedAnswer::hang());
  // The service and story are passed as parameters and not captured: a coroutine keeps its
  // parameters in its own frame, while captures would go with the temporary lambda at the end of
  // this statement. The bool gives the pending task a value to hold.
  PendingTask<bool> pending([](std::shared_ptr<NewsService> s, NewsStoryModel story) -> QCoro::Task<bool> {
    co_await s->toggleReaction(story, NewsReactionType::praise, false);
    co_return true;
  }(s, story));
  // The script names the route with its <id> placeholder, while the log is searched by the real
  // path with the story's post id.
  ASSERT_TRUE(until([&] { return server.requestLog().count("DELETE", QStringLiteral("/api/posts/") + *story.postId() + QStringLiteral("/praises")) == 1; }));
  const NewsStoryModel optimistic = cachedStory(story.id());
  EXPECT_EQ(optimistic.praiseCount(), 0);
  EXPECT_FALSE(optimistic.isPraised());
  // Reaches the 8 s a request has online, which ends the hanging one.
  fake.advance(8s);
  ASSERT_TRUE(until([&] { return pending.done(); }));
  EXPECT_THROW(pending.rethrow(), core::RequestError);
  EXPECT_TRUE(cachedStory(story.id()).isPraised()) << "restored after the time-out";
}

TEST_F(NewsServiceTest, MarkingViewedQueuesOneViewOfThePost) {
  wait(service()->fetchStoriesPage(QString(), std::nullopt, false));
  auto s = service();
  const NewsStoryModel story = cachedStory(QStringLiteral("story-0001"));
  wait(s->markStoryViewed(story));
  // The second call passes the row as it is now, already viewed, and must not queue another view.
  wait(s->markStoryViewed(cachedStory(story.id())));
  // A copy with another story's id and no post. Neither the queue nor the row of story-0002 may
  // change, as there is no post to report a view of.
  wait(s->markStoryViewed(story.with(&NewsStoryModel::postId, std::nullopt).with(&NewsStoryModel::id, QStringLiteral("story-0002"))));
  EXPECT_TRUE(cachedStory(story.id()).isViewed());
  EXPECT_FALSE(cachedStory(QStringLiteral("story-0002")).isViewed());
  auto support = container->read(supportDaoProvider);
  const QList<ViewsTableData> views = wait(support->allViews());
  ASSERT_EQ(views.size(), 1);
  EXPECT_EQ(views.first().id, *story.postId());
  EXPECT_EQ(views.first().typeString, QStringLiteral("post"));
  // Compared as objects, so the order of the keys in the stored text does not matter.
  EXPECT_EQ(QJsonDocument::fromJson(views.first().meta.toUtf8()).object(),
            (QJsonObject{{"version", "1.1.9"}, {"os", "windows"}, {"source", "news"}}));
}

TEST_F(NewsServiceTest, SavingAStoryAgainKeepsItsReactionStateAndViewedFlag) {
  wait(service()->fetchStoriesPage(QString(), std::nullopt, false));
  auto s = service();
  const NewsStoryModel story = cachedStory(QStringLiteral("story-0004"));
  // Gives the row a state that differs from what the story list brings, so that the next save
  // would show if it wrote over it.
  wait(s->writeReactionState(story.id(), NewsReactionType::prayer, 41, true));
  wait(s->local()->markViewed(story.id()));
  wait(s->fetchStoriesPage(QString(), std::nullopt, false));
  const NewsStoryModel again = cachedStory(story.id());
  EXPECT_EQ(again.prayerCount(), 41);
  EXPECT_TRUE(again.isPrayed() && again.isViewed());
  // The story fetched alone is saved and refreshed from its post.
  const NewsStoryModel fetched = wait(s->fetchStory(story.id()));
  EXPECT_EQ(fetched.id(), story.id());
  // Fetching the one story does replace the 41, because the post it links to is read and its count
  // is newer than the cached one.
  EXPECT_EQ(cachedStory(story.id()).prayerCount(), feed->post(*story.postId()).value(QStringLiteral("prayer_count")).toInt());
  // Caught by hand because the status of the error is checked too. The failure inside the block
  // covers the case that nothing is thrown.
  try {
    wait(s->fetchStory(QStringLiteral("missing")));
    ADD_FAILURE() << "a missing story fails";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 404);
  }
}

}  // namespace
}  // namespace quorvel::testing
