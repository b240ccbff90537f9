/*
 * Runs a pager of videos: a shared base keeps the entries, the current page and the players around
 * it, and two pages feed it, one from the application-wide reels and one from its own list around
 * an opened post. Each page turns its posts into entries and hands them to setEntries, which finds
 * the current page again, updates the rows and takes the players. pageChanged then moves playback
 * along and asks for more near the end. A post the server reports as deleted goes through
 * postGone, which has the page's list drop it before the entries are set again.
 */
#include "features/video/video_pager_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "core/value/enum_names.h"
#include "core/log/log.h"
#include "core/util/errors.h"
#include "env/navigation/app_routes.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "data/services/post_service.h"
#include "features/video/media_downloads.h"
#include "env/navigation/route_args.h"

#include <QJsonObject>

#include <algorithm>

namespace quorvel {

namespace {
// The key joins post and attachment, because one post can fill several pages. A video that is not
// found, or whose ratio is zero or less, gets the upright 9:16, that is 0.5625.
QVariantMap entryMap(const VideoPagerState::Entry& entry) {
  const PostModel& post = entry.post;
  QString blurHash;
  double ratio = 9.0 / 16.0;
  for (const VideoModel& video : post.videos()) {
    if (video.id() == entry.videoId) {
      blurHash = video.blurHash();
      ratio = video.ratio() > 0 ? video.ratio() : ratio;
    }
  }
  return {{QStringLiteral("key"), post.id() + QLatin1Char('_') + entry.attachmentId},
          {QStringLiteral("postId"), post.id()},
          {QStringLiteral("videoId"), entry.videoId},
          {QStringLiteral("attachmentId"), entry.attachmentId},
          {QStringLiteral("body"), post.body()},
          {QStringLiteral("type"), post.typeString()},
          {QStringLiteral("ownerName"), post.owner() ? post.owner()->fullName() : QString()},
          {QStringLiteral("channelName"), post.channel() ? post.channel()->name() : QString()},
          {QStringLiteral("blurHash"), blurHash},
          {QStringLiteral("ratio"), ratio}};
}
}  // namespace

VideoPagerState::VideoPagerState(QObject* parent) : PostViewsState(parent), pages_(new PostListModel(this)) {}

VideoPagerState::~VideoPagerState() {
  // Players are shared, so another holder may keep one after this map is gone; without the pause
  // it could play on with no page showing it.
  for (const std::shared_ptr<VideoPlayback>& playback : std::as_const(kept_)) playback->pause();
}

QString VideoPagerState::currentVideoId() const {
  return currentIndex_ >= 0 && currentIndex_ < entries_.size() ? entries_.at(currentIndex_).videoId : QString();
}

std::shared_ptr<VideoPlaybacks> VideoPagerState::playbacks() const {
  return container() ? container()->read(videoPlaybacksProvider) : nullptr;
}

// Safe to call with the present entries, as postGone does, because the list is taken by value. The
// steps depend on order: drop deleted posts, take over newer versions, find the current page in
// the new list, and only then publish rows and move players.
void VideoPagerState::setEntries(QList<Entry> entries) {
  // A post found deleted stays out, whatever list still holds it.
  entries.removeIf([this](const Entry& entry) { return gone_.contains(entry.post.id()); });
  const QList<Entry> before = std::exchange(entries_, std::move(entries));
  // The pages show the newest version known of each post.
  for (Entry& entry : entries_) {
    // A remembered version wins over the listed one only while the post is watched, since the
    // watch is what keeps it up to date.
    if (const PostModel* known = post(entry.post.id()); known && watches_.contains(entry.post.id())) entry.post = *known;
    remember(entry.post);
  }
  auto indexOf = [this](const QString& videoId) {
    for (int i = 0; i < entries_.size(); ++i) {
      if (entries_.at(i).videoId == videoId) return i;
    }
    return -1;
  };
  // Where the current page is now: its own place, or, when its post left,
  // the next page that stayed, else the previous one.
  const int previous = currentIndex_;
  // Needed beside the index, which can stay the same while the page changes: with a, b, c, d on
  // page 1 and b gone, c is found at 1 again. Without this flag the pager would not be told and c
  // would not start.
  bool currentLeft = false;
  if (placed_ && previous >= 0 && previous < before.size()) {
    int index = indexOf(before.at(previous).videoId);
    if (index < 0) {
      currentLeft = true;
      // Paused here, while the player is still in the map; keepNeighbours below drops it.
      if (std::shared_ptr<VideoPlayback> leaving = kept_.value(before.at(previous).videoId)) leaving->pause();
      // Goes forward from the old place first, then back. With a, b, c on page 2 and c gone,
      // nothing follows, so b at 1 is taken. When no page stayed the index becomes -1.
      for (int i = previous + 1; index < 0 && i < before.size(); ++i) index = indexOf(before.at(i).videoId);
      for (int i = previous - 1; index < 0 && i >= 0; --i) index = indexOf(before.at(i).videoId);
    }
    currentIndex_ = index;
  } else if (placed_ && !entries_.isEmpty() && currentIndex_ < 0) {
    // The list had run empty after the first placement and has items again, so the pager starts at
    // the front.
    currentIndex_ = 0;
  }
  // The rows change in place; the pager follows a row that moved.
  QList<QVariantMap> rows;
  rows.reserve(entries_.size());
  for (const Entry& entry : std::as_const(entries_)) rows.append(entryMap(entry));
  // The posts' data goes out before the rows, so that a new row finds the data of its post.
  rebuildPosts();
  pages_->setRows(std::move(rows));
  Q_EMIT entriesChanged();
  // The first list with items places the pager, once. initialIndex is asked only now because a
  // page may look for its post in the entries. It is clamped to the list: 7 with five entries
  // gives 4.
  if (!placed_ && !entries_.isEmpty()) {
    placed_ = true;
    const int index = std::clamp(initialIndex(), 0, int(entries_.size()) - 1);
    currentIndex_ = index;
    Q_EMIT currentIndexChanged();
    Q_EMIT showPage(index);
    keepNeighbours();
    logView();
    return;
  }
  if (currentIndex_ != previous || currentLeft) {
    Q_EMIT currentIndexChanged();
    if (currentIndex_ >= 0) Q_EMIT showPage(currentIndex_);
  }
  // Runs even when the current page stayed, because the pages beside it may be different ones now.
  keepNeighbours();
  // The page that moved up has to be counted and started here: currentIndex_ already names it, so
  // pageChanged would return at once for it.
  if (currentLeft && currentIndex_ >= 0) {
    logView();
    if (std::shared_ptr<VideoPlayback> current = kept_.value(currentVideoId()); current && current->ready()) {
      current->play();
    }
  }
}

void VideoPagerState::postGone(const QString& postId) {
  if (gone_.contains(postId)) return;
  // Noted before forgetPost, which may lead back into setEntries with a list; the filter there
  // must already know the post. It also makes a second call for the same post end above.
  gone_.insert(postId);
  watches_.erase(postId);
  forgetPost(postId);
  // When the list did not hold it (the opened post shown alone), the pages
  // still do.
  setEntries(entries_);
}

void VideoPagerState::logView() {
  if (currentIndex_ < 0 || currentIndex_ >= entries_.size()) return;
  const QString id = entries_.at(currentIndex_).post.id();
  // Counted once per post for the life of the page, so swiping back, or on to another video of the
  // same post, logs nothing more.
  if (viewed_.contains(id)) return;
  viewed_.insert(id);
  QJsonObject parameters{{QStringLiteral("post_id"), id}};
  if (const std::optional<QString> type = sourceType(); type && !type->isEmpty()) {
    parameters.insert(QStringLiteral("source_type"), *type);
  }
  if (const std::optional<QString> source = sourceId()) parameters.insert(QStringLiteral("source_id"), *source);
  logEvent(QStringLiteral("POST_VIEW"), QStringLiteral("viewed a post"), parameters);
}

// Keeps players for the current page and one on each side: page 4 holds 3, 4 and 5, page 0 holds 0
// and 1. Without a container the players held so far stay as they are.
void VideoPagerState::keepNeighbours() {
  std::shared_ptr<VideoPlaybacks> owner = playbacks();
  if (!owner) return;
  QHash<QString, std::shared_ptr<VideoPlayback>> next;
  for (int i = currentIndex_ - 1; i <= currentIndex_ + 1; ++i) {
    if (i < 0 || i >= entries_.size()) continue;
    const QString& id = entries_.at(i).videoId;
    // Two neighbouring pages with the same video share one player.
    if (id.isEmpty() || next.contains(id)) continue;
    // A player already held is carried over rather than acquired again, so its playback goes on
    // undisturbed by the move.
    next.insert(id, kept_.contains(id) ? kept_.value(id) : owner->acquire(id));
  }
  // Replaced only when the new map is complete; this releases this page's hold on the players that
  // fell out of range.
  kept_ = std::move(next);
  followPosts();
}

// Watches the stored version of the posts on the current page and its neighbours, and ends the
// watches of those that left. Posts are compared by id, so several videos of one post need one
// watch.
void VideoPagerState::followPosts() {
  core::ProviderContainer* c = container();
  if (!c) return;
  QSet<QString> wanted;
  for (int i = currentIndex_ - 1; i <= currentIndex_ + 1; ++i) {
    if (i >= 0 && i < entries_.size()) wanted.insert(entries_.at(i).post.id());
  }
  for (auto it = watches_.begin(); it != watches_.end();) {
    if (wanted.contains(it->first)) {
      ++it;
    } else {
      it = watches_.erase(it);
    }
  }
  std::shared_ptr<PostService> service = c->read(postServiceProvider);
  // The watch and the fetch can both report after the page is gone; the guarded pointer is then
  // null and the report is dropped.
  QPointer<VideoPagerState> self(this);
  for (const QString& id : std::as_const(wanted)) {
    if (watches_.contains(id)) continue;
    watches_.emplace(id, service->watchPost(id).listen([self](const std::optional<PostModel>& stored) {
      if (self && stored) self->showPost(*stored);
    }));
    // Kept apart from the watches, which end when the post moves out of range: on the way back the
    // post is watched again but not requested again.
    if (fetched_.contains(id)) continue;
    // Once per page: the server's version goes into the cache, and the
    // watch shows it. A failure keeps the post as listed.
    fetched_.insert(id);
    // Everything is passed as a parameter, not captured: the lambda is a temporary that ends with
    // this statement, while the coroutine runs on and keeps its own copies of the parameters.
    core::unawaited(
        [](QPointer<VideoPagerState> self, std::shared_ptr<PostService> posts, QString postId) -> QCoro::Task<void> {
          bool gone = false;
          try {
            auto fetch = posts->fetchPostById(postId);
            co_await std::move(fetch);
          } catch (const core::RequestError& error) {
            // Deleted since it was listed: it leaves the pager.
            gone = error.status() == 404;
            // Other statuses say nothing certain about the post, so it stays in the pager and is
            // only logged.
            if (!gone) core::debugPrint(QStringLiteral("[Video] post not refreshed: ") + error.message());
          } catch (...) {
            core::debugPrint(QStringLiteral("[Video] post not refreshed: ") +
                             core::errorText(std::current_exception()));
          }
          if (gone && self) self->postGone(postId);
        }(self, service, id),
        QStringLiteral("[Video] "));
  }
}

// Puts a stored version into each entry of the post, which may be several, and rebuilds the posts'
// data alone. The rows are left as they are, so a changed count or text does not disturb the
// pager.
void VideoPagerState::showPost(const PostModel& stored) {
  bool changed = false;
  for (Entry& entry : entries_) {
    if (entry.post.id() != stored.id()) continue;
    PostModel post = stored;
    // A stored row without its media rows keeps the media it was listed with.
    if (post.attachments().isEmpty() && !entry.post.attachments().isEmpty()) {
      // The four media fields are carried over together, so that the attachments keep matching the
      // images, videos and files they refer to.
      post = post.with(&PostModel::images, entry.post.images())
                 .with(&PostModel::videos, entry.post.videos())
                 .with(&PostModel::files, entry.post.files())
                 .with(&PostModel::attachments, entry.post.attachments());
    }
    entry.post = post;
    remember(post);
    changed = true;
  }
  if (changed) rebuildPosts();
}

void VideoPagerState::rebuildPosts() {
  QVariantMap data;
  for (const Entry& entry : std::as_const(entries_)) {
    // Entries of one post hold the same version of it, so the data is made from the first of them.
    if (!data.contains(entry.post.id())) data.insert(entry.post.id(), viewData(entry.post));
  }
  postsData_ = std::move(data);
  Q_EMIT postsChanged();
}

void VideoPagerState::pageVisibility(double fraction) {
  // Exactly half visible still plays. Nothing is started again here when the page comes back into
  // view.
  if (fraction < 0.5) pauseAll();
}

void VideoPagerState::pageChanged(int index) {
  if (index == currentIndex_ || index < 0 || index >= entries_.size()) return;
  // The leaving player is looked up before currentIndex_ moves, since currentVideoId reads it, and
  // before keepNeighbours may drop it.
  if (std::shared_ptr<VideoPlayback> leaving = kept_.value(currentVideoId())) {
    leaving->recordSkipped();
    leaving->pause();
  }
  currentIndex_ = index;
  Q_EMIT currentIndexChanged();
  keepNeighbours();
  logView();
  const QString current = currentVideoId();
  // The neighbours are held but must stay silent. A current player that is not ready yet is not
  // started here.
  for (auto it = kept_.cbegin(); it != kept_.cend(); ++it) {
    if (it.key() == current) {
      if (it.value()->ready()) it.value()->play();
    } else {
      it.value()->pause();
    }
  }
  // Near the end: the next page of the feed.
  if (index >= entries_.size() - 2 && canLoadMore()) loadMore();
}

void VideoPagerState::openPost(int index) {
  if (index < 0 || index >= entries_.size() || !router()) return;
  // The players stay held under the opened page, so they are paused before it covers this one.
  pauseAll();
  const PostModel& post = entries_.at(index).post;
  core::unawaited(router()->push(VideoPostRoute(VideoPostRouteArgs{.post = core::BoxedValue<PostModel>(PostModel(post)),
                                                                   .initialAttachmentId = entries_.at(index).attachmentId,
                                                                   .isFromReels = true,
                                                                   .sourceType = QStringLiteral("reels")})),
                  QStringLiteral("[Video] "));
}

void VideoPagerState::downloadVideo(int index) {
  if (index < 0 || index >= entries_.size() || !container()) return;
  core::unawaited(downloadMedia(snackBars(), container()->read(mediaDownloadServiceProvider), entries_.at(index).videoId,
                                true),
                  QStringLiteral("[Video] "));
}

void VideoPagerState::pauseAll() {
  for (const std::shared_ptr<VideoPlayback>& playback : std::as_const(kept_)) playback->pause();
}

namespace {
// Read by the watch and written by swipeHintSeen; with a different key the hint would show again
// to members who have seen it.
const QString kSwipeHintKey = QStringLiteral("swipeHintOverlayShown");
}  // namespace

ReelsPageState::ReelsPageState(QObject* parent) : VideoPagerState(parent) {}

int ReelsPageState::initialIndex() const {
  const ReelsRouteArgs* route = args<ReelsRouteArgs>();
  return route ? route->initialIndex() : 0;
}

// Follows the feed from now on and also takes in what it already holds, so reels loaded elsewhere
// show without a request. Only an empty feed is loaded, and a load already running is shared.
void ReelsPageState::onAttached() {
  VideoPagerState::onAttached();
  core::ProviderContainer* c = container();
  if (!c) return;
  // The swipe hint: shown while the config has no row for it.
  QPointer<ReelsPageState> self(this);
  hintWatch_ = c->read(supportDaoProvider)->watchConfig(kSwipeHintKey).listen([self](const std::optional<ConfigTableData>& row) {
    // A report that leaves the hint as it is ends here, such as the one caused by the write in
    // swipeHintSeen.
    if (!self || self->showSwipeHint_ == !row.has_value()) return;
    self->showSwipeHint_ = !row.has_value();
    Q_EMIT self->showSwipeHintChanged();
  });
  subscription_ = c->listen(reelsControllerProvider,
                            [this](const Cursor<PostModel>*, const Cursor<PostModel>& next) { update(next); });
  update(c->read(reelsControllerProvider));
  if (reels_.items().isEmpty()) refresh();
}

// The entries are rebuilt only when the items differ, so a change of the loading flag alone does
// not touch the pager. The new state is stored first, because canLoadMore reads it.
void ReelsPageState::update(const Cursor<PostModel>& reels) {
  const bool itemsChanged = reels.items() != reels_.items();
  reels_ = reels;
  if (itemsChanged) {
    QList<Entry> list;
    for (const ReelEntry& entry : reelEntries(reels.items())) list.append({entry.post, entry.attachmentId, entry.videoId});
    setEntries(std::move(list));
  }
  Q_EMIT stateChanged();
  // After an error: the first page again, or the next page, in 10 s.
  if (reels.hasError() && !reels.isLoading()) {
    // The choice is made when the timer fires, from the list as it is then. A load that starts
    // earlier cancels the timer below, so the two do not run one after the other.
    retry_ = core::clock().singleShot(std::chrono::seconds(10), [this] {
      if (reels_.items().isEmpty()) {
        refresh();
      } else {
        loadMore();
      }
    });
  } else if (reels.isLoading()) {
    retry_.cancel();
  }
}

void ReelsPageState::swipeHintSeen() {
  core::ProviderContainer* c = container();
  if (!c) return;
  if (showSwipeHint_) {
    // Hidden at once, without waiting for the write to come back through the watch.
    showSwipeHint_ = false;
    Q_EMIT showSwipeHintChanged();
  }
  // The coroutine holds the data access object itself, so the write can finish after the page has
  // closed.
  core::unawaited(
      [](std::shared_ptr<SupportDao> dao) -> QCoro::Task<void> {
        auto write = dao->upsertConfig(ConfigTableCompanion{.key = kSwipeHintKey, .value = QStringLiteral("true")});
        co_await std::move(write);
      }(c->read(supportDaoProvider)),
      QStringLiteral("[Reels] swipe hint: "));
}

void ReelsPageState::forgetPost(const QString& postId) {
  // The shared feed changes, and the shorter list comes back to this page through its
  // subscription.
  if (core::ProviderContainer* c = container()) c->notifier(reelsControllerProvider).removePost(postId);
}

bool ReelsPageState::loading() const { return reels_.isLoading(); }
bool ReelsPageState::hasError() const { return reels_.hasError(); }
bool ReelsPageState::canLoadMore() const { return reels_.nextPageKey().has_value() && !reels_.isLoading(); }

void ReelsPageState::refresh() {
  if (core::ProviderContainer* c = container()) {
    core::unawaited(c->notifier(reelsControllerProvider).loadReelsOnce(), QStringLiteral("[Reels] "));
  }
}

void ReelsPageState::pullRefresh() {
  logEvent(QStringLiteral("VIDEOS_REFRESH_FEED"), QStringLiteral("refreshed the video feed"));
  refresh();
}

void ReelsPageState::retryOffline() {
  core::ProviderContainer* c = container();
  if (!c) return;
  QPointer<ReelsPageState> self(this);
  core::unawaited(
      [](QPointer<ReelsPageState> page, core::ProviderContainer* container) -> QCoro::Task<void> {
        auto load = container->notifier(reelsControllerProvider).loadReelsOnce();
        co_await std::move(load);
        // Checked after the wait, when the page may be closed. loadReelsOnce reports no failure
        // itself, so a list that is still empty is the sign that the attempt brought nothing.
        if (page && page->mounted() && page->reels_.items().isEmpty()) {
          page->toast(QStringLiteral("3_1_error_network_helptext"));
        }
      }(self, c),
      QStringLiteral("[Reels] "));
}

void ReelsPageState::loadMore() {
  if (core::ProviderContainer* c = container()) {
    // A failure reaches the page as a state with an error, which sets the retry timer, and also
    // goes to unawaited because loadMoreReels throws it on.
    core::unawaited(c->notifier(reelsControllerProvider).loadMoreReels(), QStringLiteral("[Reels] "));
  }
}

}  // namespace quorvel

#include "core/async/clock.h"
#include "core/log/log.h"
#include "core/util/errors.h"
#include "features/video/video_service.h"

namespace quorvel {

namespace {
using C = Cursor<PostModel>;

// The first attachment decides: a post that starts with a picture gives no entry, even with a
// video behind it. This differs from the reels, where each video of a post has a page.
std::optional<VideoPagerState::Entry> videoPostEntry(const PostModel& post) {
  if (post.attachments().isEmpty()) return std::nullopt;
  const AttachmentModel& first = post.attachments().first();
  if (first.attachmentType() != QLatin1String("video")) return std::nullopt;
  return VideoPagerState::Entry{post, first.id(), first.attachmentId()};
}
}  // namespace

VideoPostsPageState::VideoPostsPageState(QObject* parent) : VideoPagerState(parent) {}
// Requests still waiting hold this flag and return without touching the page.
VideoPostsPageState::~VideoPostsPageState() { *alive_ = false; }

// Finds the opened post among the entries rather than the posts, because posts without a video
// have no page and would shift the count. Falls back to the first page.
int VideoPostsPageState::initialIndex() const {
  const std::optional<VideoPostRouteArgs>& route = route_;
  if (!route) return 0;
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_.at(i).post.id() == route->post()->id()) return i;
  }
  return 0;
}

std::optional<QString> VideoPostsPageState::sourceType() const {
  return route_ ? std::optional<QString>(route_->sourceType()) : std::nullopt;
}

std::optional<QString> VideoPostsPageState::sourceId() const { return route_ ? route_->sourceId() : std::nullopt; }

void VideoPostsPageState::onAttached() {
  VideoPagerState::onAttached();
  if (const VideoPostRouteArgs* route = args<VideoPostRouteArgs>()) route_ = *route;
  // The opened post shows at once from the route, before the first page of the list has been
  // requested.
  showEntries();
  refresh();
}

void VideoPostsPageState::forgetPost(const QString& postId) {
  if (route_ && route_->post()->id() == postId && !routePostGone_) {
    // Set before the entries are made again, or showEntries would put the deleted post back in
    // front.
    routePostGone_ = true;
    if (std::optional<C> rest = withoutPost(posts_, postId)) {
      setPosts(std::move(*rest));
    } else {
      // The list did not hold the post, so setPosts would see no change; the entries are rebuilt
      // directly.
      showEntries();
    }
    return;
  }
  if (std::optional<C> rest = withoutPost(posts_, postId)) setPosts(std::move(*rest));
}

void VideoPostsPageState::showEntries() {
  QList<PostModel> list = posts_.items();
  // The opened post leads even when the server's list does not hold it yet
  // (a post just published), so that its own video is the one that shows.
  if (route_ && !routePostGone_) {
    const QString id = route_->post()->id();
    const bool listed = std::any_of(list.cbegin(), list.cend(), [&id](const PostModel& p) { return p.id() == id; });
    if (!listed) list.prepend(*route_->post());
  }
  QList<Entry> entries;
  for (const PostModel& post : list) {
    std::optional<Entry> entry = videoPostEntry(post);
    if (!entry) continue;
    // The opened post shows the video it was opened at.
    if (route_ && post.id() == route_->post()->id() && route_->initialAttachmentId()) {
      for (const AttachmentModel& attachment : post.attachments()) {
        if (attachment.id() == *route_->initialAttachmentId() &&
            attachment.attachmentType() == QLatin1String("video")) {
          // Replaces the entry made from the first attachment, so a post opened at its second
          // video shows that one.
          entry = Entry{post, attachment.id(), attachment.attachmentId()};
        }
      }
    }
    entries.append(*entry);
  }
  setEntries(std::move(entries));
}

// Stores the list before showEntries, which reads it. A state that only changes flags leaves the
// entries alone. An error sets the retry, and the message appears only when the list has no posts.
void VideoPostsPageState::setPosts(Cursor<PostModel> posts) {
  const bool itemsChanged = posts.items() != posts_.items();
  posts_ = std::move(posts);
  if (itemsChanged) showEntries();
  Q_EMIT stateChanged();
  if (posts_.hasError() && !posts_.isLoading()) {
    retry_ = core::clock().singleShot(std::chrono::seconds(10), [this] {
      // A load may have begun by the time this fires, and a second one would overlap it.
      if (posts_.isLoading()) return;
      if (posts_.items().isEmpty()) {
        refresh();
      } else {
        loadMore();
      }
    });
    if (posts_.items().isEmpty()) toast(QStringLiteral("3_1_error_network_helptext"));
  } else if (posts_.isLoading()) {
    retry_.cancel();
  }
}

// A missing route or container is thrown as an error, so the callers record it in the state like a
// failed request.
QCoro::Task<Cursor<PostModel>> VideoPostsPageState::fetchPage(QString cursor) {
  const std::optional<VideoPostRouteArgs> route = route_;
  core::ProviderContainer* c = container();
  if (!route) throw std::runtime_error("the page has no route");
  if (!c) throw std::runtime_error("the page has no container");
  VideoService::VideoPostsSource source{.startFrom = route->post()->id(),
                                        .channelId = route->channelId(),
                                        .profileId = route->profileId()};
  if (route->type()) source.type = **route->type();
  // Taken before the first wait. After that only local copies are used, so the page may close
  // during the pause or the request.
  std::shared_ptr<VideoService> service = c->read(videoServiceProvider);
  // The pause applies to each page of such a list, not just the first.
  if (!source.channelId && !source.profileId) {
    auto pause = core::sleep(std::chrono::seconds(2));
    co_await std::move(pause);
  }
  auto request = service->getVideoPosts(source, cursor);
  co_return co_await std::move(request);
}

void VideoPostsPageState::refresh() { core::unawaited(runRefresh(), QStringLiteral("[Video posts] ")); }
void VideoPostsPageState::loadMore() { core::unawaited(runLoadMore(), QStringLiteral("[Video posts] ")); }

QCoro::Task<void> VideoPostsPageState::runRefresh() {
  std::shared_ptr<bool> alive = alive_;
  // The posts stay listed while the first page loads; a finished page then replaces them together
  // with the keys.
  setPosts(posts_.with(&C::isLoading, true).with(&C::hasError, false).with(&C::error, QJsonValue()));
  try {
    auto fetch = fetchPage(QString());
    Cursor<PostModel> page = co_await std::move(fetch);
    if (!*alive) co_return;
    setPosts(std::move(page));
  } catch (...) {
    if (!*alive) co_return;
    setPosts(posts_.with(&C::hasError, true)
                 .with(&C::isLoading, false)
                 .with(&C::error, QJsonValue(core::errorText(std::current_exception()))));
  }
}

QCoro::Task<void> VideoPostsPageState::runLoadMore() {
  // The first page is the refresh's to fetch.
  if (!posts_.nextPageKey() || posts_.isLoading() || posts_.items().isEmpty()) co_return;
  // An empty key would fetch the first page again and list it twice.
  if (posts_.nextPageKey()->isEmpty() && !posts_.items().isEmpty()) {
    setPosts(posts_.with(&C::nextPageKey, std::optional<QString>()));
    co_return;
  }
  std::shared_ptr<bool> alive = alive_;
  // Copied, because the setPosts below replaces the state the key belongs to.
  const QString cursor = *posts_.nextPageKey();
  setPosts(posts_.with(&C::isLoading, true).with(&C::error, QJsonValue()));
  try {
    auto fetch = fetchPage(cursor);
    const Cursor<PostModel> page = co_await std::move(fetch);
    if (!*alive) co_return;
    // Taken from the list as it is after the wait, so a post found deleted meanwhile does not
    // return.
    QList<PostModel> items = posts_.items();
    items.append(page.items());
    C next = posts_.with(&C::items, std::move(items))
                 .with(&C::nextPageKey, page.nextPageKey())
                 .with(&C::isLoading, false)
                 .with(&C::hasError, false)
                 .with(&C::error, QJsonValue());
    // A page without a previous key leaves the one already known in place.
    if (page.prevPageKey()) next = next.with(&C::prevPageKey, page.prevPageKey());
    setPosts(std::move(next));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (*alive) {
      setPosts(posts_.with(&C::hasError, true).with(&C::isLoading, false).with(&C::error, QJsonValue(core::errorText(error))));
    }
    // Thrown on after the state has it, so that unawaited receives the failure as well.
    std::rethrow_exception(error);
  }
}

}  // namespace quorvel
