/*
 * Drives one feed tab from two sides: the cache subscription delivers posts, which become rows,
 * while page loads and refreshes only move the cursor in the shared paging state. Nothing runs
 * until both the container and the tab route are there; start then wires the callbacks and
 * subscriptions and asks for the first page. The loading and refreshing flags are set before a
 * coroutine begins and cleared when it ends, whether or not it failed. The coroutines are static
 * and hold a guarded pointer, because they can outlast this object.
 */
#include "features/feed/home_feed_state.h"

#include "core/async/unawaited.h"
#include "data/database/post_providers.h"
#include "data/database/channel_local_repository.h"
#include "data/services/channel_providers.h"
#include "data/services/notification_service.h"
#include "data/services/post_service.h"
#include "env/app_state_providers.h"
#include "features/feed/feed_entries.h"
#include "features/post/post_view_data.h"
#include "features/video/reels_feed.h"

namespace quorvel {

// The paging begins as that of the first tab so that firstLoad and hasMore, which read through the
// pointer, work before a route is set.
HomeFeedState::HomeFeedState(QObject* parent)
    : PostViewsState(parent),
      paging_(std::make_shared<FeedTabPaging>(homeFeedTabs().first())),
      rows_(new PostListModel(this)) {}

// Loads under way share the paging and keep it alive; this flag is how they learn that the tab is
// gone and stop retrying.
HomeFeedState::~HomeFeedState() { paging_->dispose(); }

// The route can change only until the tab has started, since the callbacks and subscriptions are
// bound to one paging object. A route that matches no tab keeps the paging already there.
void HomeFeedState::setTabRoute(const QString& route) {
  if (route == tabRoute_ || started_) return;
  tabRoute_ = route;
  for (const HomeFeedTab& tab : homeFeedTabs()) {
    if (tab.route == route) paging_ = std::make_shared<FeedTabPaging>(tab);
  }
  Q_EMIT tabChanged();
  start();
}

void HomeFeedState::onAttached() {
  PostViewsState::onAttached();
  start();
}

// Called both when the route is set and when the object is attached, in either order; whichever
// call finds the container and the route in place does the work, once.
void HomeFeedState::start() {
  core::ProviderContainer* c = container();
  if (started_ || !c || tabRoute_.isEmpty()) return;
  started_ = true;
  events_ = std::make_unique<HomeEvents>(c->read(analyticsServiceProvider));
  QPointer<HomeFeedState> self(this);
  // A page load may hold the paging longer than this object lives, hence the guarded pointer.
  paging_->onChanged = [self] {
    if (self) Q_EMIT self->pagingChanged();
  };
  HomeEvents* events = events_.get();
  const HomeFeedTab tab = paging_->tab();
  // The plain pointer suffices because loadFeedPageWithRetry reports the request before its first
  // wait, which is still inside the loadMore call of this object.
  paging_->onNextPage = [events, tab](int count, const QString& firstId) {
    core::unawaited(events->nextPage(tab, count, firstId), QStringLiteral("Feed event: "));
  };
  subscriptions_.push_back(c->listen(
      postsByIndexProvider(feedKeyName(tab.key)),
      [this](const auto*, const core::AsyncValue<QList<PostModel>>& next) {
        // A state without a value, such as loading or an error, keeps the rows already shown.
        if (!next.hasValue()) return;
        posts_ = next.value();
        rememberAll(posts_);
        rebuild();
      },
      true));
  // Only the All tab follows the channel count; on the others it stays 0, so grouping stays off.
  if (tab.key == PostIndexKey::all) {
    subscriptions_.push_back(c->listen(
        joinedChannelCountProvider,
        [this](const auto*, const core::AsyncValue<int>& next) {
          const int count = next.hasValue() ? next.value() : 0;
          if (count == joinedChannels_) return;
          const bool wasGrouping = grouping();
          joinedChannels_ = count;
          // Rows depend on the count only through the threshold: going from 4 to 5 channels
          // rebuilds them, from 5 to 6 does not.
          if (wasGrouping != grouping()) rebuild();
        },
        true));
  }
  subscriptions_.push_back(c->listen(homeRefreshProvider, [self](const auto*, const auto&) {
    if (self) Q_EMIT self->refreshRequested();
  }));
  // Comes last because loadMore needs started_ and the onNextPage and onChanged callbacks in
  // place.
  loadMore();
}

QList<QVariantMap> HomeFeedState::buildRows(const QList<PostModel>& posts, bool group) const {
  // The tab's feed key is part of the row key, so the same post has different keys in different
  // tabs.
  const QString prefix = feedKeyName(paging_->tab().key) + QStringLiteral("_page_");
  QList<QVariantMap> rows;
  if (!group) {
    for (const PostModel& post : posts) {
      rows.append({{QStringLiteral("key"), prefix + post.id()},
                   {QStringLiteral("kind"), QStringLiteral("post")},
                   {QStringLiteral("post"), viewData(post)}});
    }
    return rows;
  }
  for (const FeedEntry& entry : groupConsecutivePosts(posts)) {
    if (!entry.isGroup()) {
      for (const PostModel& post : entry.posts) {
        rows.append({{QStringLiteral("key"), prefix + post.id()},
                     {QStringLiteral("kind"), QStringLiteral("post")},
                     {QStringLiteral("post"), viewData(post)}});
      }
      continue;
    }
    QStringList ids;
    QVariantList shown;
    for (const PostModel& post : entry.posts) {
      ids.append(post.id());
      shown.append(viewData(post));
    }
    const PostModel& first = entry.posts.first();
    // The key joins the ids of all members: posts 7, 8 and 9 give "carousel_7_8_9". A post that
    // joins or leaves the run therefore makes it a new row.
    QVariantMap row{{QStringLiteral("key"), QStringLiteral("carousel_") + ids.join(QLatin1Char('_'))},
                    {QStringLiteral("kind"), QStringLiteral("group")},
                    {QStringLiteral("posts"), shown},
                    {QStringLiteral("postCount"), int(entry.posts.size())},
                    {QStringLiteral("channelId"), first.channel() ? first.channel()->id() : QString()},
                    {QStringLiteral("channelName"), first.channel() ? first.channel()->name() : QString()},
                    {QStringLiteral("channelInitials"),
                     first.channel() ? initialsOf(first.channel()->name()) : QString()},
                    {QStringLiteral("authorName"), first.owner() ? first.owner()->fullName() : QString()}};
    // The members share one channel, so the first post's view data supplies the avatar for the
    // whole group; without a channel it stays an empty value.
    const QVariantMap firstData = shown.first().toMap();
    row.insert(QStringLiteral("avatar"), first.channel() ? firstData.value(QStringLiteral("avatar")) : QVariant());
    rows.append(row);
  }
  return rows;
}

void HomeFeedState::rebuild() {
  rows_->setRows(buildRows(posts_, paging_->tab().key == PostIndexKey::all && grouping()));
  Q_EMIT rowsRebuilt();
}

void HomeFeedState::loadMore() {
  core::ProviderContainer* c = container();
  // A cursor of none means the last page was read, while an empty one asks for the first page. A
  // running refresh also holds this back, as it resets the cursor.
  if (!started_ || !c || loading_ || refreshing_ || !paging_->cursor()) return;
  // Set before the coroutine is created, since a QCoro task runs at once up to its first wait and
  // may clear the flag before this method returns.
  loading_ = true;
  Q_EMIT pagingChanged();
  core::unawaited(runPage(QPointer<HomeFeedState>(this), paging_, c->read(postServiceProvider), *paging_->cursor(),
                          posts_),
                  QStringLiteral("Feed page: "));
}

QCoro::Task<void> HomeFeedState::runPage(QPointer<HomeFeedState> self, std::shared_ptr<FeedTabPaging> paging,
                                         std::shared_ptr<PostService> service, QString key, QList<PostModel> listed) {
  // The error is kept until the flag is cleared, then thrown on to the caller's unawaited handler.
  // Otherwise a failed load would leave loading_ set and block every later page.
  std::exception_ptr failure;
  try {
    auto load = loadFeedPageWithRetry(paging, service, key, listed);
    co_await std::move(load);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    self->loading_ = false;
    Q_EMIT self->pagingChanged();
  }
  if (failure) std::rethrow_exception(failure);
}

void HomeFeedState::refresh() {
  core::ProviderContainer* c = container();
  if (!started_ || !c || refreshing_) return;
  refreshing_ = true;
  Q_EMIT pagingChanged();
  // Reported when the refresh starts, whatever its outcome; a call during a running refresh
  // returns earlier and logs nothing.
  core::unawaited(events_->refreshFeed(), QStringLiteral("Feed event: "));
  if (paging_->tab().key == PostIndexKey::all) {
    // The All tab also brings the notification counts and the video shelf up
    // to date; neither is waited for, and their failures stay their own.
    core::unawaited(c->read(notificationServiceProvider)->refreshNotifications(),
                    QStringLiteral("Notifications refresh: "));
    core::unawaited(c->notifier(reelsControllerProvider).loadReelsOnce(), QStringLiteral("[Reels] "));
  }
  core::unawaited(runRefresh(QPointer<HomeFeedState>(this), paging_, c->read(postServiceProvider)),
                  QStringLiteral("Feed refresh: "));
}

QCoro::Task<void> HomeFeedState::runRefresh(QPointer<HomeFeedState> self, std::shared_ptr<FeedTabPaging> paging,
                                            std::shared_ptr<PostService> service) {
  std::exception_ptr failure;
  try {
    auto load = refreshFeedTab(paging, service);
    co_await std::move(load);
  } catch (...) {
    failure = std::current_exception();
  }
  // The view may have gone during the fetch. Clearing the flag lets loadMore and the next refresh
  // through again, also after a failure.
  if (self) {
    self->refreshing_ = false;
    Q_EMIT self->pagingChanged();
  }
  if (failure) std::rethrow_exception(failure);
}

void HomeFeedState::openGroupedPost(const QString& postId, int groupPosition, const QString& heroTag) {
  // There are no events before the tab has started; the post opens all the same.
  if (events_) {
    core::unawaited(events_->groupedPostView(postId, groupPosition), QStringLiteral("Feed event: "));
  }
  openPost(postId, 0, false, heroTag);
}

}  // namespace quorvel
