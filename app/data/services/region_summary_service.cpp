/*
 * Produces the region summaries, from the server's answer when it yields a usable list and
 * otherwise from story pages and cached stories. The server path also saves the latest stories
 * locally. The fallback starts one run per region, refreshes the posts of recent stories for their
 * current counts, and feeds both into the same local computation that the cached path uses.
 * Results keep the order of the region list in both computed paths.
 */
#include "data/services/region_summary_service.h"

#include "core/async/clock.h"
#include "data/database/news_local_repository.h"
#include "data/models/news_feed_key.h"
#include "data/services/news_remote_repository.h"
#include "data/services/news_service.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <vector>

namespace quorvel {

const core::Provider<std::shared_ptr<RegionSummaryService>> regionSummaryServiceProvider(
    QStringLiteral("regionSummaryServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<RegionSummaryService>(ref.watch(newsRemoteRepositoryProvider),
                                                    ref.watch(newsLocalRepositoryProvider),
                                                    ref.watch(newsServiceProvider));
    });

namespace {

constexpr qint64 kWeekMs = 7LL * 24 * 3600 * 1000;
// Rolling spans, not calendar units: a month is 30 times 24 hours. The LL suffix matters, as 30
// days are 2,592,000,000 ms, more than a 32-bit int can hold.
constexpr qint64 kMonthMs = 30LL * 24 * 3600 * 1000;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr qsizetype kMaxActiveCountries = 8;

// A region's summary with the origin of its stories, so that the fallback can tell a region that
// is empty on the server from one that could not be fetched.
struct RegionOutcome {
  RegionSummaryModel summary;
  bool fromServer = false;
};

// Takes its arguments by value because the coroutine is suspended several times and its frame must
// own what it uses.
QCoro::Task<RegionOutcome> summariseRegion(std::shared_ptr<NewsService> service,
                                           std::shared_ptr<NewsLocalRepository> local, RegionOption region) {
  auto fetch = service->fetchStoriesPage(QStringLiteral("1"), region.slug(), false, false, std::nullopt);
  const Cursor<NewsStoryModel> page = co_await std::move(fetch);
  QList<NewsStoryModel> stories = page.items();
  bool fromServer = true;
  // A failed page reports its error in the cursor, so the cached feed of the same region takes its
  // place here.
  if (page.hasError()) {
    fromServer = false;
    auto read = local->readFeed(feedKeyOf(region.slug(), std::nullopt));
    stories = co_await std::move(read);
  }
  const QList<NewsStoryModel> recent = RegionSummaryService::recentStories(stories, core::clock().now());
  // QCoro tasks begin running when called, so collecting them first lets the refreshes overlap.
  // They are awaited by index, which keeps refresh i paired with story i.
  std::vector<QCoro::Task<std::optional<PostModel>>> refreshes;
  refreshes.reserve(recent.size());
  for (const NewsStoryModel& story : recent) refreshes.push_back(service->refreshStoryPost(story));
  PostCountOverrides overrides;
  for (qsizetype i = 0; i < recent.size(); ++i) {
    const std::optional<PostModel> post = co_await std::move(refreshes[size_t(i)]);
    // A refresh that gives no post adds no override, and the story then keeps the counts it
    // carries itself.
    if (post) overrides.insert(recent.at(i).id(), PostCountOverride{.praises = post->praiseCount(), .prayers = post->prayerCount()});
  }
  co_return RegionOutcome{
      .summary = RegionSummaryService::computeLocalSummary(region.name(), region.slug(), stories, overrides),
      .fromServer = fromServer};
}

}  // namespace

RegionSummaryService::RegionSummaryService(std::shared_ptr<NewsRemoteRepository> remote,
                                           std::shared_ptr<NewsLocalRepository> local,
                                           std::shared_ptr<NewsService> service)
    : remote_(std::move(remote)), local_(std::move(local)), service_(std::move(service)) {}

// Falls back from 7 to 30 days when the week is empty: ages of 3 and 10 days give the first alone,
// ages of 10 and 40 days give the 10-day story. Undated stories are dropped, the given order is
// kept, and a story exactly 7 days old is outside the week.
QList<NewsStoryModel> RegionSummaryService::recentStories(const QList<NewsStoryModel>& stories, const QDateTime& now) {
  auto within = [&stories, &now](qint64 spanMs) {
    const QDateTime start = now.addMSecs(-spanMs);
    QList<NewsStoryModel> kept;
    for (const NewsStoryModel& story : stories) {
      if (story.postCreatedAt() && *story.postCreatedAt() > start) kept.append(story);
    }
    return kept;
  };
  QList<NewsStoryModel> week = within(kWeekMs);
  if (!week.isEmpty()) return week;
  return within(kMonthMs);
}

RegionSummaryModel RegionSummaryService::computeLocalSummary(const QString& name, const QString& slug,
                                                             const QList<NewsStoryModel>& stories,
                                                             const PostCountOverrides& overrides) {
  return computeLocalSummary(name, slug, stories, overrides, core::clock().now());
}

RegionSummaryModel RegionSummaryService::computeLocalSummary(const QString& name, const QString& slug,
                                                             const QList<NewsStoryModel>& stories,
                                                             const PostCountOverrides& overrides,
                                                             const QDateTime& now) {
  QList<NewsStoryModel> sorted = stories;
  // Newest first, undated stories last, and equal dates in their given order. Testing a first
  // makes two undated stories compare as equal, which the sort needs for a consistent ordering.
  std::stable_sort(sorted.begin(), sorted.end(), [](const NewsStoryModel& a, const NewsStoryModel& b) {
    if (!a.postCreatedAt()) return false;
    if (!b.postCreatedAt()) return true;
    return *a.postCreatedAt() > *b.postCreatedAt();
  });
  const QDateTime weekAgo = now.addMSecs(-kWeekMs);
  const QDateTime monthAgo = now.addMSecs(-kMonthMs);
  qint64 week = 0;
  qint64 month = 0;
  QList<RegionModel> countries;
  QSet<QString> seen;
  for (const NewsStoryModel& story : sorted) {
    if (const std::optional<QDateTime>& at = story.postCreatedAt()) {
      // The month includes the week: stories aged 2, 10 and 40 days give week 1 and month 2.
      if (*at > weekAgo) ++week;
      if (*at > monthAgo) ++month;
    }
    const std::optional<QString>& country = story.region();
    // Since the list is sorted, countries come out in the order of their newest story, once
    // apiece. Stories of any age contribute; those with an undisclosed or empty country do not.
    if (country && !country->isEmpty() && !story.regionUndisclosed() && !seen.contains(*country)) {
      seen.insert(*country);
      countries.append(RegionModel{.name = *country, .iso = story.regionIso()});
    }
  }
  // The month is shown only when it has something the week lacks. Ages of 10 and 20 days give week
  // 0 and month 2, so the sums below cover 30 days; with both counts at 0 the week stays and the
  // sums are 0.
  const bool showMonth = week == 0 && month > 0;
  const QDateTime windowStart = showMonth ? monthAgo : weekAgo;
  qint64 prayers = 0;
  qint64 praises = 0;
  for (const NewsStoryModel& story : sorted) {
    if (!story.postCreatedAt() || !(*story.postCreatedAt() > windowStart)) continue;
    // An override replaces the story's own counts and is not added to them.
    const auto found = overrides.constFind(story.id());
    prayers += found != overrides.constEnd() ? found->prayers : story.prayerCount();
    praises += found != overrides.constEnd() ? found->praises : story.praiseCount();
  }
  std::optional<NewsStoryModel> latest;
  if (!sorted.isEmpty()) latest = sorted.first();
  // The first story is undated only if no story has a date. An age of 23 hours is live, exactly 24
  // hours is not, and a date in the future gives a negative age and counts as live.
  const bool live = latest && latest->postCreatedAt() && latest->postCreatedAt()->msecsTo(now) < kDayMs;
  return RegionSummaryModel{.name = name,
                            .slug = slug,
                            .live = live,
                            .storiesThisWeek = week,
                            .storiesThisMonth = month,
                            .showMonth = showMonth,
                            .prayersRecent = prayers,
                            .praisesRecent = praises,
                            .activeCountries = countries.mid(0, kMaxActiveCountries),
                            .latest = latest};
}

QCoro::Task<QList<RegionSummaryModel>> RegionSummaryService::fetchSummaries() {
  std::shared_ptr<NewsRemoteRepository> remote = remote_;
  std::shared_ptr<NewsLocalRepository> local = local_;
  QList<RegionSummaryModel> summaries;
  // Request, parsing and saving share one try block, so a failure in any of them, even in saving a
  // story, discards the server's list and leads to the fallback.
  try {
    auto request = remote->fetchRegionSummaries(NewsService::kFixedTimeout);
    const QJsonObject body = co_await std::move(request);
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!data.isObject()) throw core::JsonError(QStringLiteral("GET /api/v1/regions/summary: data is not an object"));
    const QJsonValue regions = data.toObject().value(QLatin1String("regions"));
    if (!regions.isArray()) throw core::JsonError(QStringLiteral("GET /api/v1/regions/summary: regions is not a list"));
    for (const QJsonValue& entry : regions.toArray()) {
      // Entries that are not objects, or that have no slug, are skipped without failing the rest.
      if (!entry.isObject()) continue;
      RegionSummaryModel summary = RegionSummaryModel::fromJson(entry.toObject());
      if (!summary.slug().isEmpty()) summaries.append(std::move(summary));
    }
    for (const RegionSummaryModel& summary : summaries) {
      if (!summary.latest()) continue;
      auto save = local->saveStory(*summary.latest());
      co_await std::move(save);
    }
  } catch (...) {
    // C++ forbids co_await inside a handler, so the handler only empties the list and the code
    // after it starts the fallback. A valid answer without usable regions takes the same way.
    summaries.clear();
  }
  if (!summaries.isEmpty()) co_return summaries;
  auto computing = fallback();
  co_return co_await std::move(computing);
}

QCoro::Task<QList<RegionSummaryModel>> RegionSummaryService::fallback() {
  std::shared_ptr<NewsService> service = service_;
  std::shared_ptr<NewsLocalRepository> local = local_;
  auto options = service->fetchRegionOptions();
  const QList<RegionOption> regions = co_await std::move(options);
  std::vector<QCoro::Task<RegionOutcome>> runs;
  runs.reserve(regions.size());
  // Starts the runs for all regions before awaiting the first, then collects them in region order.
  for (const RegionOption& region : regions) runs.push_back(summariseRegion(service, local, region));
  QList<RegionSummaryModel> summaries;
  bool anyFromServer = false;
  bool anyLatest = false;
  for (auto& run : runs) {
    RegionOutcome outcome = co_await std::move(run);
    anyFromServer = anyFromServer || outcome.fromServer;
    anyLatest = anyLatest || outcome.summary.latest().has_value();
    summaries.append(std::move(outcome.summary));
  }
  // A reachable server with no stories is a valid, empty result. The error needs both flags false,
  // which is also the case when the region list itself is empty.
  if (!anyFromServer && !anyLatest) {
    throw std::runtime_error("No region summaries: the server cannot be reached and no story is cached");
  }
  co_return summaries;
}

// Starts the cache reads together and pairs them with their regions by index. No overrides are
// passed, so prayers and praises are the counts stored with the stories.
QCoro::Task<QList<RegionSummaryModel>> RegionSummaryService::cachedSummaries() {
  std::shared_ptr<NewsService> service = service_;
  std::shared_ptr<NewsLocalRepository> local = local_;
  auto options = service->fetchRegionOptions();
  const QList<RegionOption> regions = co_await std::move(options);
  std::vector<QCoro::Task<QList<NewsStoryModel>>> reads;
  reads.reserve(regions.size());
  for (const RegionOption& region : regions) reads.push_back(local->readFeed(feedKeyOf(region.slug(), std::nullopt)));
  QList<RegionSummaryModel> summaries;
  for (qsizetype i = 0; i < regions.size(); ++i) {
    const QList<NewsStoryModel> stories = co_await std::move(reads[size_t(i)]);
    summaries.append(computeLocalSummary(regions.at(i).name(), regions.at(i).slug(), stories));
  }
  co_return summaries;
}

}  // namespace quorvel
