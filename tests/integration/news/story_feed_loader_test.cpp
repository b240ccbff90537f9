/*
 * Drives a StoryFeedLoader against the local scripted server and checks what it lists, asks for
 * and reports while it pages, fails, goes offline and refreshes. Each test builds a loader over
 * the fixture's container, starts the work and then polls with until, because results arrive
 * later. A scripted answer has to be in place before the call or event that should meet it. The
 * loader's own state gives one half of the expectations, and the server's request log, where it is
 * read, gives the other.
 */
#include "news_fixture.h"

#include "data/services/news_providers.h"
#include "env/app_state_providers.h"
#include "features/news/story_feed_loader.h"

namespace quorvel::testing {
namespace {

using devserver::DevServer;
using devserver::ScriptedAnswer;

class StoryFeedLoaderTest : public NewsFixture {
 protected:
  // Rethrowing is the way to get at the text behind a stored exception pointer. No error gives a
  // null string, and an exception not derived from std::exception passes through to the test.
  static QString errorOf(const StoryFeedLoader& loader) {
    try {
      if (loader.paging().state().error) std::rethrow_exception(loader.paging().state().error);
    } catch (const std::exception& error) {
      return QString::fromUtf8(error.what());
    }
    return {};
  }
};

TEST_F(StoryFeedLoaderTest, ShowsTheCacheOfItsKeyAndFailsALaterPageWithItsKey) {
  StoryFeedLoader loader(*container, std::nullopt, std::nullopt);
  // The loader counts as loading before a page was asked for, so the wait below looks at the
  // number of items as well as the flag.
  EXPECT_TRUE(loader.isLoading());
  loader.fetchNextPage();
  ASSERT_TRUE(until([&] { return loader.items().size() == 10 && !loader.isLoading(); }));
  EXPECT_EQ(loader.nextPageKey(), QStringLiteral("2"));
  EXPECT_EQ(loader.items().first().id(), QStringLiteral("story-0001"));

  // Page 2 is appended to page 1, which takes the list from 10 to 20 items.
  loader.fetchNextPage();
  ASSERT_TRUE(until([&] { return loader.items().size() == 20 && !loader.paging().state().loading; }));
  EXPECT_EQ(storyRequests().last().queryItem(QStringLiteral("page")), QStringLiteral("2"));

  // Two pages are in by now, so this answer meets the request for page 3, the number the error
  // text must name.
  server.script("GET", QStringLiteral("/api/v1/stories"), ScriptedAnswer::status(503));
  loader.fetchNextPage();
  ASSERT_TRUE(until([&] { return !loader.paging().state().loading && loader.paging().state().error; }));
  EXPECT_EQ(errorOf(loader), QStringLiteral("story page 3 failed"));
  EXPECT_EQ(loader.items().size(), 20) << "the pages already shown stay";
  EXPECT_EQ(loader.nextPageKey(), QStringLiteral("3")) << "a retry asks for the same page";
  EXPECT_FALSE(loader.firstPageFailed());

  // Another filter is another list, and the prayer queue never shares it.
  StoryFeedLoader europe(*container, std::nullopt, QStringLiteral("europe"));
  // With no topic given the key starts with "all", and the region follows the bar.
  EXPECT_EQ(europe.feedKey(), QStringLiteral("all|region:europe"));
  europe.fetchNextPage();
  ASSERT_TRUE(until([&] { return !europe.isLoading() && !europe.items().isEmpty(); }));
  // The wait above requires a non-empty list, so this loop can't pass by having nothing to check.
  for (const NewsStoryModel& story : europe.items()) EXPECT_EQ(news->regionOf(story.id()), QStringLiteral("europe"));
  EXPECT_EQ(loader.items().size(), 20);
}

TEST_F(StoryFeedLoaderTest, OfflineWithAnEmptyCacheTheFirstPageFailsAndLoadsWhenTheNetworkReturns) {
  // The reported connectivity and the server's answer both fail before the loader exists, so its
  // first attempt has no way to succeed.
  connectivity->set(core::ConnectivityResult::none);
  server.script("GET", QStringLiteral("/api/v1/stories"), ScriptedAnswer::status(503));
  StoryFeedLoader loader(*container, QStringLiteral("healing"), std::nullopt);
  loader.fetchNextPage();
  ASSERT_TRUE(until([&] { return !loader.isLoading(); }));
  EXPECT_TRUE(loader.firstPageFailed());
  EXPECT_TRUE(loader.items().isEmpty());
  EXPECT_FALSE(loader.paging().state().error) << "a failed first page is told by the flag";

  connectivity->set(core::ConnectivityResult::wifi);
  // No fetch is called here: the change to wifi alone has to clear the flag and bring the page in.
  ASSERT_TRUE(until([&] { return !loader.firstPageFailed() && !loader.items().isEmpty(); }));
  for (const NewsStoryModel& story : loader.items()) {
    const QList<NewsTopicRefModel>& topics = story.topics();
    EXPECT_TRUE(std::any_of(topics.begin(), topics.end(), [](const auto& t) { return t.name() == "healing"; }));
  }
}

TEST_F(StoryFeedLoaderTest, ACachedListShowsAtOnceAndAFailedRefreshToastsAndKeepsIt) {
  // Fills the cache through the service before the loader is built. The failing answer is scripted
  // only further down, so that it meets the refresh and not this call.
  wait(service()->fetchStoriesPage(QString(), std::nullopt, false));
  StoryFeedLoader loader(*container, std::nullopt, std::nullopt);
  ASSERT_TRUE(until([&] { return loader.items().size() == 10; })) << "from the cache, nothing asked for";
  QStringList toasts;
  loader.showToast = [&toasts](const QString& key) { toasts.append(key); };
  server.script("GET", QStringLiteral("/api/v1/stories"), ScriptedAnswer::status(503));
  loader.requestRefresh();
  EXPECT_TRUE(loader.refreshing());
  ASSERT_TRUE(until([&] { return !loader.refreshing(); }));
  // Comparing the whole list also proves that one toast was shown and not several. The callback
  // receives a text key, not the translated text.
  EXPECT_EQ(toasts, QStringList{"3_1_error_network_helptext"});
  EXPECT_EQ(loader.items().size(), 10);
}

TEST_F(StoryFeedLoaderTest, AGlobalRefreshScrollsToTheTopThenLoadsPageOne) {
  StoryFeedLoader loader(*container, std::nullopt, std::nullopt);
  loader.fetchNextPage();
  ASSERT_TRUE(until([&] { return loader.items().size() == 10 && !loader.paging().state().loading; }));
  loader.fetchNextPage();
  ASSERT_TRUE(until([&] { return loader.items().size() == 20 && !loader.paging().state().loading; }));
  double offset = 640;
  std::optional<std::chrono::milliseconds> animated;
  // These callbacks take the place of a list view: one reports a position of 640, away from the
  // top, and the other records the requested duration and jumps to 0 at once.
  loader.setScroll({.offset = [&offset] { return std::optional<double>(offset); },
                    .animateToTop = [&](std::chrono::milliseconds duration) -> QCoro::Task<void> {
                      animated = duration;
                      offset = 0;
                      co_return;
                    }});
  // Taken before the invalidation, so that the wait below can tell that the refresh sent exactly
  // one request, although two pages had been loaded.
  const qsizetype before = storyRequests().size();
  container->invalidate(globalRefreshProvider);
  container->flush();
  ASSERT_TRUE(until([&] { return storyRequests().size() == before + 1 && !loader.refreshing(); }));
  EXPECT_EQ(animated, StoryFeedLoader::kScrollToTopDuration);
  // Page 1 is asked for without a page parameter, unlike the later pages.
  EXPECT_FALSE(storyRequests().last().query.hasQueryItem(QStringLiteral("page")));
  ASSERT_TRUE(until([&] { return loader.items().size() == 10; })) << "page 1 replaced the feed's list";
  EXPECT_EQ(loader.nextPageKey(), QStringLiteral("2"));
}

}  // namespace
}  // namespace quorvel::testing
