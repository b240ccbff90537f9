/*
 * Keeps one story list filled from two directions. Requests go out through the news service and
 * bring back a cursor and an error flag, while the stories themselves arrive through the cache
 * provider of the feed key, whose listener replaces the paging controller's items.
 * Pull-to-refresh, a returning network and the global refresh token meet in requestRefresh.
 * Coroutines may outlive the loader, so they hold a QPointer and the shared Life and check them
 * after a wait before touching members.
 */
#include "features/news/story_feed_loader.h"

#include "core/async/unawaited.h"
#include "data/models/news_feed_key.h"
#include "data/services/analytics_service.h"
#include "data/services/news_providers.h"
#include "data/services/news_service.h"
#include "env/app_state_providers.h"
#include "env/device_providers.h"

#include <stdexcept>

namespace quorvel {

namespace {
const QString kNetworkToast = QStringLiteral("3_1_error_network_helptext");
}  // namespace

// feedKey_ is built from the members, not the parameters, which have been moved from by then; this
// relies on topic_ and region_ being declared before it.
StoryFeedLoader::StoryFeedLoader(core::ProviderContainer& container, std::optional<QString> topic,
                                 std::optional<QString> region, QObject* parent)
    : QObject(parent),
      container_(container),
      topic_(std::move(topic)),
      region_(std::move(region)),
      feedKey_(feedKeyOf(region_, topic_)),
      paging_([this](const Paging::State&) { return nextPageKey_; },
              [this](const QString& key) { return fetchPage(key); }) {
  paging_.setListener([this] { Q_EMIT pagingChanged(); });

  // The list shown is the cache of the feed key.
  subscriptions_.push_back(container_.listen(
      storiesByFeedKeyProvider(feedKey_), [this](const auto*, const core::AsyncValue<QList<NewsStoryModel>>& next) {
        // A state without a value, such as loading, leaves the list as it is.
        if (next.hasValue()) showCached(next.value());
      }));
  QPointer<StoryFeedLoader> self(this);
  // The value already held is shown from the event loop, after the constructor has returned, so
  // whoever created the loader can connect to pagingChanged first.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self || !self->life_->mounted) return;
        const core::AsyncValue<QList<NewsStoryModel>> held =
            self->container_.read(storiesByFeedKeyProvider(self->feedKey_));
        if (held.hasValue()) self->showCached(held.value());
      },
      Qt::QueuedConnection);

  // The token the provider holds now is not a request; every later one is.
  subscriptions_.push_back(
      container_.listen(globalRefreshProvider, [this](const auto*, const auto&) { onGlobalRefresh(); }));

  // ConnectivityRestored gets a plain reference, so the loader keeps the source alive. The source
  // is declared before the watcher and is therefore destroyed after it.
  connectivitySource_ = container_.read(connectivityProvider);
  if (connectivitySource_) {
    std::shared_ptr<Life> life = life_;
    connectivity_ = std::make_unique<ConnectivityRestored>(
        *connectivitySource_, [life] { return life->mounted; },
        [self] {
          if (self && self->firstPageFailed_ && self->paging_.state().items().isEmpty()) self->requestRefresh();
        });
  }
}

// Running coroutines share this flag. It turns false before the members are destroyed, whereas a
// QPointer is cleared later, in the QObject destructor.
StoryFeedLoader::~StoryFeedLoader() { life_->mounted = false; }

// The whole cached list goes in under one empty page key. An empty nextPageKey_ still has a value
// and so counts as more to come; only nullopt ends the list.
void StoryFeedLoader::showCached(const QList<NewsStoryModel>& stories) {
  paging_.replaceItems(QString(), stories, nextPageKey_.has_value());
}

QCoro::Task<QList<NewsStoryModel>> StoryFeedLoader::fetchPage(QString key) {
  QPointer<StoryFeedLoader> self(this);
  std::shared_ptr<Life> life = life_;
  const bool firstPage = key.isEmpty() || key == QLatin1String("1");
  std::shared_ptr<NewsService> service = container_.read(newsServiceProvider);
  auto fetch = service->fetchStoriesPage(key, region_, true, true, topic_);
  const Cursor<NewsStoryModel> page = co_await std::move(fetch);
  if (!self || !life->mounted) co_return {};
  self->nextPageKey_ = page.nextPageKey();
  self->isLoading_ = false;
  // A failed later page throws, so the paging controller receives the error: key "3" gives "story
  // page 3 failed". A failed first page returns normally and only sets firstPageFailed_, leaving
  // cached stories in view. The signal precedes the throw because isLoading_ has already changed.
  if (page.hasError() && !firstPage) {
    Q_EMIT self->flagsChanged();
    throw std::runtime_error(QStringLiteral("story page %1 failed").arg(key).toStdString());
  }
  self->firstPageFailed_ = page.hasError();
  Q_EMIT self->flagsChanged();
  co_return {};
}

QCoro::Task<void> StoryFeedLoader::refresh() {
  QPointer<StoryFeedLoader> self(this);
  std::shared_ptr<Life> life = life_;
  std::shared_ptr<NewsService> service = container_.read(newsServiceProvider);
  if (const std::shared_ptr<AnalyticsService>& analytics = service->analytics()) {
    core::unawaited(analytics->logEvent(QStringLiteral("STORIES_REFRESH_PAGE"),
                                        QStringLiteral("refreshed the stories feed")),
                    QStringLiteral("News analytics: "));
  }
  container_.invalidate(topicsLoaderProvider);
  nextPageKey_ = QString();
  auto fetch = service->fetchStoriesPage(QString(), region_, true, true, topic_);
  const Cursor<NewsStoryModel> page = co_await std::move(fetch);
  if (!self || !life->mounted) co_return;
  // Must be set before showCached below, which reads it.
  self->nextPageKey_ = page.nextPageKey();
  if (page.hasError()) {
    if (self->showToast) self->showToast(kNetworkToast);
  } else {
    self->isLoading_ = false;
    self->firstPageFailed_ = false;
  }
  // The items stay the same, but the paging controller learns whether a next page exists. A cache
  // update during the wait was shown with the reset key, which counts as having one.
  self->showCached(self->items());
  Q_EMIT self->flagsChanged();
}

void StoryFeedLoader::requestRefresh() {
  core::unawaited(runRequestedRefresh(QPointer<StoryFeedLoader>(this)), QStringLiteral("News feed refresh: "));
}

QCoro::Task<void> StoryFeedLoader::runRequestedRefresh(QPointer<StoryFeedLoader> self) {
  if (!self) co_return;
  self->refreshing_ = true;
  Q_EMIT self->refreshingChanged();
  auto refreshing = self->refresh();
  co_await std::move(refreshing);
  if (!self) co_return;
  self->refreshing_ = false;
  Q_EMIT self->refreshingChanged();
}

// Numbers the request so that a newer one replaces an older one still scrolling. If 1 and 2 both
// wait, 1 wakes, finds the counter at 2 and stops, and 2 refreshes.
void StoryFeedLoader::onGlobalRefresh() {
  const quint64 token = ++life_->refreshTokens;
  core::unawaited(runGlobalRefresh(QPointer<StoryFeedLoader>(this), life_, token),
                  QStringLiteral("News feed refresh: "));
}

QCoro::Task<void> StoryFeedLoader::runGlobalRefresh(QPointer<StoryFeedLoader> self, std::shared_ptr<Life> life,
                                                    quint64 token) {
  if (!self) co_return;
  // Without scroll functions, without a position or at offset 0 there is nothing to animate, and
  // the refresh starts at once.
  if (self->scroll_.offset && self->scroll_.animateToTop) {
    const std::optional<double> offset = self->scroll_.offset();
    if (offset && *offset > 0) {
      auto scrolling = self->scroll_.animateToTop(kScrollToTopDuration);
      co_await std::move(scrolling);
    }
  }
  if (!self || !life->mounted || life->refreshTokens != token) co_return;
  self->nextPageKey_ = QString();
  self->requestRefresh();
}

}  // namespace quorvel
