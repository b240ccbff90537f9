/*
 * Connects the news and region summary services to the providers that the rest of the app listens
 * to. Topics and stories are streamed from the local store, while loaders and summaries are
 * futures that ask a service. keepAliveFor lets a provider outlive its last listener for a set
 * time, and the viewer count relies on it while polling on a timer.
 */
#include "data/services/news_providers.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/async/timer_handle.h"
#include "core/reactive/stream_controller.h"
#include "data/services/news_service.h"
#include "data/services/region_summary_service.h"
#include "env/app_state_providers.h"

namespace quorvel {

// Holds a keep-alive link and closes it once the provider has gone unheard for the whole duration.
// With 60 s: the last listener leaves at 0 s, one returns at 40 s and stops the timer, it leaves
// at 50 s, and the link closes at 110 s.
void keepAliveFor(const core::Ref& ref, std::chrono::milliseconds duration) {
  auto link = std::make_shared<core::KeepAliveLink>(ref.keepAlive());
  auto timer = std::make_shared<core::TimerHandle>();
  auto release = [link, timer, duration] {
    timer->cancel();
    *timer = core::clock().singleShot(duration, [link] { link->close(); });
  };
  ref.onCancel(release);
  ref.onResume([timer] { timer->cancel(); });
  ref.onDispose([timer, link] {
    timer->cancel();
    link->close();
  });
  // With no listener yet there may be no cancel to start the countdown, so it starts here.
  if (!ref.hasListeners()) release();
}

const core::FutureProvider<QList<RegionOption>> regionOptionsProvider(
    QStringLiteral("regionOptionsProvider"),
    [](core::Ref ref) -> QCoro::Task<QList<RegionOption>> {
      std::shared_ptr<NewsService> service = ref.watch(newsServiceProvider);
      auto fetch = service->fetchRegionOptions();
      co_return co_await std::move(fetch);
    },
    {.keepAlive = true});

const core::StreamProvider<QList<NewsTopicModel>> newsTopicsStreamProvider(
    QStringLiteral("newsTopicsStreamProvider"),
    [](const core::Ref& ref) { return ref.watch(newsServiceProvider)->local()->watchTopics(); });

// Yields true once the load has finished and never false: a failure surfaces as an error. The
// topics themselves arrive through newsTopicsStreamProvider.
const core::FutureProvider<bool> topicsLoaderProvider(
    QStringLiteral("topicsLoaderProvider"),
    [](core::Ref ref) -> QCoro::Task<bool> {
      std::shared_ptr<NewsService> service = ref.watch(newsServiceProvider);
      auto load = service->loadTopics();
      co_await std::move(load);
      co_return true;
    },
    {.retry = false});

const core::ProviderFamily<QString, core::StreamProvider<QList<NewsStoryModel>>> storiesByFeedKeyProvider(
    QStringLiteral("storiesByFeedKeyProvider"), [](const QString& name, const QString& feedKey) {
      // feedKey is captured by value because the inner function runs after the reference it came
      // from may be gone.
      return std::make_unique<core::StreamProvider<QList<NewsStoryModel>>>(name, [feedKey](const core::Ref& ref) {
        return ref.watch(newsServiceProvider)->local()->watchFeed(feedKey);
      });
    });

const core::ProviderFamily<QString, core::StreamProvider<std::optional<NewsStoryModel>>> storyByIdProvider(
    QStringLiteral("storyByIdProvider"), [](const QString& name, const QString& storyId) {
      return std::make_unique<core::StreamProvider<std::optional<NewsStoryModel>>>(
          name,
          [storyId](const core::Ref& ref) { return ref.watch(newsServiceProvider)->local()->watchStory(storyId); });
    });

const core::FutureProvider<QList<RegionSummaryModel>> regionSummariesProvider(
    QStringLiteral("regionSummariesProvider"), [](core::Ref ref) -> QCoro::Task<QList<RegionSummaryModel>> {
      std::shared_ptr<RegionSummaryService> service = ref.watch(regionSummaryServiceProvider);
      // Set up before the first co_await, so a listener that leaves during the fetch already
      // starts the countdown.
      keepAliveFor(ref, kRegionSummariesKeep);
      auto fetch = service->fetchSummaries();
      co_return co_await std::move(fetch);
    },
    {.retry = false});

const core::FutureProvider<QList<RegionSummaryModel>> cachedRegionSummariesProvider(
    QStringLiteral("cachedRegionSummariesProvider"), [](core::Ref ref) -> QCoro::Task<QList<RegionSummaryModel>> {
      std::shared_ptr<RegionSummaryService> service = ref.watch(regionSummaryServiceProvider);
      keepAliveFor(ref, kCachedRegionSummariesKeep);
      auto compute = service->cachedSummaries();
      co_return co_await std::move(compute);
    },
    {.retry = false});

// The time is noted when the refresh starts, so a fetch that fails still counts for
// regionSummariesRefreshDue. The cached summaries provider is not invalidated here.
void refreshRegionSummaries(core::ProviderContainer& container) {
  container.notifier(regionSummariesRefreshProvider).set(core::clock().now());
  container.invalidate(regionSummariesProvider);
}

bool regionSummariesRefreshDue(core::ProviderContainer& container) {
  const std::optional<QDateTime> last = container.read(regionSummariesRefreshProvider);
  if (!last) return true;
  const qint64 elapsedMs = last->msecsTo(core::clock().now());
  // The comparison is strict: an age equal to the limit is not yet due, nor is a negative one
  // after the clock was set back. 1500 ms is compared as 1500000 microseconds.
  return std::chrono::microseconds(elapsedMs * 1000) > kRegionSummariesStale;
}

const core::StreamProvider<qint64> newsViewerCountProvider(
    QStringLiteral("newsViewerCountProvider"), [](const core::Ref& ref) {
      std::shared_ptr<NewsService> service = ref.watch(newsServiceProvider);
      auto counts = std::make_shared<core::StreamController<qint64>>();
      auto poll = [service, counts] {
        // The coroutine lambda takes parameters instead of captures: the closure is a temporary
        // that dies after this statement, while parameters live in the coroutine's frame.
        core::unawaited(
            [](std::shared_ptr<NewsService> service,
               std::shared_ptr<core::StreamController<qint64>> counts) -> QCoro::Task<void> {
              try {
                auto fetch = service->fetchViewerCount();
                const qint64 count = co_await std::move(fetch);
                // The provider may be disposed while a request is under way, which closes the
                // controller before the answer comes.
                if (!counts->isClosed()) counts->add(count);
              } catch (...) {
                // A failed poll emits nothing; the next tick tries again.
              }
            }(service, counts),
            QStringLiteral("News viewer count: "));
      };
      auto timer = std::make_shared<core::TimerHandle>(core::clock().periodic(kViewerCountInterval, poll));
      ref.onDispose([timer, counts] {
        timer->cancel();
        counts->close();
      });
      // Polling goes on without listeners until the keep time runs out, since only disposal
      // cancels the timer.
      keepAliveFor(ref, kViewerCountKeep);
      // The request always waits for its answer, so the count reaches the
      // listener that subscribes right after this build.
      poll();
      return counts->stream();
    });

}  // namespace quorvel
