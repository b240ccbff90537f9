/*
 * Keeps a swipeable queue of stories that is read from the database and filled from the server. A
 * page load is awaited here for its next key and error state; the cards themselves come from the
 * watched rows, through showCached and applyVisible, which filter them and build the maps for QML.
 * Swipes, row changes and finished loads each check whether the queue runs short and ask for the
 * next page. Loads never overlap, because inFlight_ guards them, and coroutines look at a shared
 * alive flag after waiting, since the page may be gone by then.
 */
#include "features/news/prayers_page_state.h"

#include "core/async/clock.h"
#include "core/async/signal_wait.h"
#include "core/async/unawaited.h"
#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "data/database/support_dao.h"
#include "data/services/analytics_service.h"
#include "data/services/news_service.h"
#include "env/device_providers.h"
#include "features/news/story_views.h"

#include <QJsonObject>

namespace quorvel {

namespace {
const QString kPrayersKey = QStringLiteral("prayers");
const QString kHintFlag = QStringLiteral("prayersSwipeHintShown");
// Stays empty until setDefaultPageFetch fills it, and onAttached then falls back to the news
// service. The function-local static is built on first use, so the setter works however early it
// is called.
std::function<PrayersPageState::PageFetch(core::ProviderContainer&)>& defaultFetch() {
  static std::function<PrayersPageState::PageFetch(core::ProviderContainer&)> factory;
  return factory;
}
}  // namespace

QList<NewsStoryModel> filterUnansweredPrayers(const QList<NewsStoryModel>& stories, const QSet<QString>& seen) {
  QList<NewsStoryModel> out;
  for (const NewsStoryModel& story : stories) {
    // A story answered in this opening stays while its id is in seen. Without that, the card would
    // vanish as soon as the member reacts, and the cards after it would shift under the current
    // index.
    if ((!story.isPrayed() && !story.isPraised()) || seen.contains(story.id())) out.append(story);
  }
  return out;
}

QVariantMap storyViewMap(const NewsStoryModel& story) {
  QVariantMap m;
  m.insert(QStringLiteral("id"), story.id());
  m.insert(QStringLiteral("headline"), story.headline());
  m.insert(QStringLiteral("summary"), story.summary());
  m.insert(QStringLiteral("region"), story.region().value_or(QString()));
  m.insert(QStringLiteral("regionIso"), story.regionIso().value_or(QString()));
  m.insert(QStringLiteral("regionUndisclosed"), story.regionUndisclosed());
  // With no date an invalid QVariant goes in, so the key is present for QML but holds no value.
  m.insert(QStringLiteral("postCreatedAt"),
           story.postCreatedAt().has_value() ? QVariant(*story.postCreatedAt()) : QVariant());
  m.insert(QStringLiteral("postId"), story.postId().value_or(QString()));
  m.insert(QStringLiteral("prayerCount"), story.prayerCount());
  m.insert(QStringLiteral("praiseCount"), story.praiseCount());
  m.insert(QStringLiteral("isPrayed"), story.isPrayed());
  m.insert(QStringLiteral("isPraised"), story.isPraised());
  m.insert(QStringLiteral("coverImageUrl"), story.coverImageUrl().value_or(QString()));
  m.insert(QStringLiteral("coverObjectPosition"), story.coverObjectPosition().value_or(QString()));
  m.insert(QStringLiteral("coverFacesAltered"), story.coverFacesAltered());
  m.insert(QStringLiteral("scrimOpacity"), coverScrimOpacity(story.coverBrightness()));
  m.insert(QStringLiteral("live"), isStoryLive(story, core::clock().now()));
  m.insert(QStringLiteral("metaRegion"),
           story.regionUndisclosed() ? AccountPageState::tr(QStringLiteral("20_0_news_common_undisclosedRegion_label"))
                                    : story.region().value_or(QString()));
  QStringList topics;
  for (const NewsTopicRefModel& topic : story.topics()) topics << (topic.title().isEmpty() ? topic.name() : topic.title());
  m.insert(QStringLiteral("topics"), topics);
  QVariantList metrics;
  for (const auto& [name, value] : storyMetrics(story)) {
    metrics.append(QVariantMap{{QStringLiteral("name"), name},
                               {QStringLiteral("value"), QString::number(value)},
                               {QStringLiteral("label"), metricLabel(name, value)}});
  }
  m.insert(QStringLiteral("metrics"), metrics);
  return m;
}

void PrayersPageState::setDefaultPageFetch(std::function<PageFetch(core::ProviderContainer&)> factory) {
  defaultFetch() = std::move(factory);
}

PrayersPageState::PrayersPageState(QObject* parent) : AccountPageState(parent) {}

// Coroutines still waiting hold their own reference to this flag, so they can read it after the
// page is destroyed and leave without touching a member.
PrayersPageState::~PrayersPageState() { *alive_ = false; }

QString PrayersPageState::emptyState() const {
  // The error comes first because a failed load keeps its page key: asking for the key first would
  // show "loading" where nothing is being loaded.
  if (error_) return QStringLiteral("error");
  if (loading_ || nextPageKey_) return QStringLiteral("loading");
  return QStringLiteral("end");
}

void PrayersPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  if (defaultFetch()) {
    fetch_ = defaultFetch()(*c);
  } else {
    // The service (and the supporter client it holds) stays while the page is shown.
    serviceAlive_ = c->listen(newsServiceProvider, [](const auto*, const auto&) {});
    // The container is captured as a bare pointer, so it must outlive fetch_ and its copies.
    fetch_ = [c](QString key, bool replace) {
      return c->read(newsServiceProvider)->fetchPrayerQueuePage(std::move(key), replace);
    };
  }
  std::shared_ptr<NewsDao> dao = c->read(newsDaoProvider);
  cachedSubscription_ = dao->watchNewsStoriesOfFeed(kPrayersKey).listen([this](const QList<NewsStoriesTableData>& rows) {
    QList<NewsStoryModel> stories;
    for (const NewsStoriesTableData& row : rows) {
      try {
        stories.append(newsStoryModelFromRow(row));
      } catch (...) {
        // A row that does not read is left out.
      }
    }
    showCached(stories);
  });
  core::unawaited(readHintFlag(), QStringLiteral("Prayer queue: "));
  // Back online with nothing to show after a failure: the queue is loaded anew.
  connectivitySource_ = c->read(connectivityProvider);
  if (connectivitySource_) {
    std::shared_ptr<bool> alive = alive_;
    connectivity_ = std::make_unique<ConnectivityRestored>(
        *connectivitySource_, [alive] { return *alive; },
        [this] {
          if (visible_.isEmpty() && error_) refresh();
        });
  }
  logEvent(QStringLiteral("PRAYERS_OPENED"), QStringLiteral("opened the prayer viewer"));
  loadMore();
}

void PrayersPageState::showCached(const QList<NewsStoryModel>& cached) {
  cached_ = cached;
  // Judged on the whole cache, not on visible_, where answered stories are mostly filtered out
  // already. An empty cache gives true.
  nothingAnswered_ = std::none_of(cached_.cbegin(), cached_.cend(),
                                  [](const NewsStoryModel& s) { return s.isPrayed() || s.isPraised(); });
  applyVisible();
}

// Rebuilds the visible queue from the cache and the seen ids. The current story is settled after
// the new list is in place, as the same index may now hold another story. More is asked for only
// when the length changed, so a row update that merely alters a count starts no load.
void PrayersPageState::applyVisible() {
  const int before = visible_.size();
  visible_ = filterUnansweredPrayers(cached_, seen_);
  storyMaps_.clear();
  for (const NewsStoryModel& story : visible_) storyMaps_.append(storyViewMap(story));
  Q_EMIT storiesChanged();
  Q_EMIT hintChanged();
  currentStoryMayHaveChanged();
  if (before != visible_.size()) keepFilling();
}

void PrayersPageState::currentStoryMayHaveChanged() {
  if (currentIndex_ < 0 || currentIndex_ >= visible_.size()) return;
  const NewsStoryModel& story = visible_.at(currentIndex_);
  // Rows are emitted again for the same story, and the id tells a new card from an updated one.
  // The id is remembered before the seen check, so going back to an earlier card still updates it.
  if (story.id() == currentId_) return;
  currentId_ = story.id();
  if (seen_.contains(currentId_)) return;
  // Entered once per id until a refresh empties the set, so the service is told of a view at most
  // once in between. Stories already viewed or without a post id are not reported.
  seen_.insert(currentId_);
  core::ProviderContainer* c = container();
  if (!c || story.isViewed() || !story.postId().has_value()) return;
  core::unawaited(c->read(newsServiceProvider)->markStoryViewed(story), QStringLiteral("Prayer queue: "));
}

void PrayersPageState::keepFilling() {
  // Also when the member came within three cards of the end while the last
  // page was still loading: that swipe's ask found a load in flight.
  if (!loading_ && nextPageKey_ && (visible_.size() < 3 || currentIndex_ >= visible_.size() - 3)) loadMore();
}

// An index below the queue's length is a card, and one equal to it is the end page. Reaching the
// end is logged once for this object, and a refresh does not reset that.
void PrayersPageState::pageChanged(int index) {
  if (index == currentIndex_) return;
  currentIndex_ = index;
  Q_EMIT currentIndexChanged();
  if (index < visible_.size()) {
    logEvent(QStringLiteral("PRAYERS_SWIPE"), QStringLiteral("swiped to a prayer request"),
             QJsonObject{{QStringLiteral("index"), QString::number(index)},
                         {QStringLiteral("story_id"), visible_.at(index).id()}});
    currentStoryMayHaveChanged();
    if (nextPageKey_ && index >= visible_.size() - 3) loadMore();
  } else if (index == visible_.size() && !completed_) {
    completed_ = true;
    logEvent(QStringLiteral("PRAYERS_COMPLETED"), QStringLiteral("reached the end of the prayer queue"));
  }
}

void PrayersPageState::loadMore() {
  if (!nextPageKey_ || inFlight_) return;
  // The key has three states: empty before the first page, a value while more pages follow, and
  // unset when there are none. The empty one stands for page "1".
  const QString key = nextPageKey_->isEmpty() ? QStringLiteral("1") : *nextPageKey_;
  core::unawaited(load(key, false), QStringLiteral("Prayer queue: "));
}

QCoro::Task<void> PrayersPageState::load(QString key, bool replace) {
  if (inFlight_) co_return;
  // Set before the first wait, so a second call made while the fetch is suspended returns at once.
  inFlight_ = true;
  std::shared_ptr<bool> alive = alive_;
  const std::optional<QString> keyBefore = nextPageKey_;
  const bool loadingBefore = loading_;
  if (!fetch_) {
    // Nothing to load from: the cached queue is all there is.
    inFlight_ = false;
    nextPageKey_.reset();
    loading_ = false;
    Q_EMIT pagingChanged();
    Q_EMIT loadEnded();
    keepFilling();
    co_return;
  }
  try {
    // The fetch runs on its own copy: a page closed while it runs takes its
    // member with it, and a fetch may still read what it holds.
    const PageFetch fetch = fetch_;
    const Cursor<NewsStoryModel> page = co_await fetch(key, replace);
    if (!*alive) co_return;
    inFlight_ = false;
    nextPageKey_ = page.nextPageKey();
    loading_ = false;
    // A failed page is shown as an error only when there are no cards; otherwise the queue stays
    // usable.
    error_ = page.hasError() && visible_.isEmpty();
  } catch (...) {
    // The fetch may also throw after the page is gone, so the flag is tested here too. The page
    // key is left alone, which lets a later load ask for the same page.
    if (!*alive) co_return;
    inFlight_ = false;
    loading_ = false;
    error_ = visible_.isEmpty();
  }
  Q_EMIT pagingChanged();
  Q_EMIT loadEnded();
  // The queue goes on filling only when this load moved the key or ended the
  // first loading: a failed page keeps its key and waits for the next swipe,
  // refresh or reconnection instead of being asked for again and again.
  if (nextPageKey_ != keyBefore || loading_ != loadingBefore) keepFilling();
}

void PrayersPageState::refresh() { core::unawaited(runRefresh(), QStringLiteral("Prayer queue: ")); }

void PrayersPageState::retry() { core::unawaited(runRetry(), QStringLiteral("Prayer queue: ")); }

QCoro::Task<void> PrayersPageState::runRetry() {
  std::shared_ptr<bool> alive = alive_;
  co_await runRefresh();
  if (*alive && error_) toast(QStringLiteral("3_1_error_network_helptext"));
}

QCoro::Task<void> PrayersPageState::runRefresh() {
  // With the seen ids gone, stories answered in this opening drop out the next time the filter
  // runs. Clearing the current id lets the card then at index 0 count as newly shown, even if it
  // is the same story.
  seen_.clear();
  currentId_.clear();
  currentIndex_ = 0;
  Q_EMIT currentIndexChanged();
  std::shared_ptr<bool> alive = alive_;
  // After the load under way, if any.
  while (inFlight_) {
    if (!co_await core::nextSignal(this, &PrayersPageState::loadEnded) || !*alive) co_return;
  }
  // The state goes back to the first page before the load starts, so that the view shows "loading"
  // instead of the old error or end page.
  nextPageKey_ = QStringLiteral("1");
  error_ = false;
  loading_ = true;
  Q_EMIT pagingChanged();
  co_await load(QStringLiteral("1"), true);
}

QCoro::Task<void> PrayersPageState::readHintFlag() {
  core::ProviderContainer* c = container();
  if (!c) co_return;
  std::shared_ptr<bool> alive = alive_;
  const auto row = co_await c->read(supportDaoProvider)->getConfig(kHintFlag);
  // A hint dismissed while the database was being read stays dismissed, even though the row read
  // may not show it yet.
  if (!*alive || hintShown_.value_or(false)) co_return;
  // The row's presence decides, not its value. Until this point the flag is unset and the hint
  // stays hidden, so it does not flash for a member who has already dismissed it.
  hintShown_ = row.has_value();
  Q_EMIT hintChanged();
}

void PrayersPageState::dismissSwipeHint() {
  if (hintShown_.value_or(false)) return;
  // Set in memory first, so the hint goes away without waiting for the write.
  hintShown_ = true;
  Q_EMIT hintChanged();
  core::ProviderContainer* c = container();
  if (!c) return;
  core::unawaited(c->read(supportDaoProvider)
                      ->upsertConfig(ConfigTableCompanion{.key = kHintFlag, .value = QStringLiteral("true")}),
                  QStringLiteral("Prayer queue: "));
}

void PrayersPageState::close() {
  if (router() && router()->canPop()) goBack();
}

// Looks the story up by id, since the index may have moved since the card was drawn. An id that is
// no longer visible does nothing.
void PrayersPageState::toggleReaction(const QString& storyId, const QString& kind) {
  for (const NewsStoryModel& story : visible_) {
    if (story.id() == storyId)
      return tapStoryReaction(*this, story, kind, QStringLiteral("supporter_prayers_reactions_error_helpText"));
  }
}

void PrayersPageState::logEvent(const QString& name, const QString& description, const QJsonObject& parameters) {
  core::ProviderContainer* c = container();
  if (!c) return;
  core::unawaited(c->read(analyticsServiceProvider)
                      ->logEvent(name, description, parameters.isEmpty() ? std::nullopt : std::optional(parameters)),
                  QStringLiteral("Prayer queue: "));
}

}  // namespace quorvel
