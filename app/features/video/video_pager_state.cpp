#include "features/video/video_pager_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/value/enum_names.h"
#include "env/navigation/route_args.h"

namespace quorvel {

namespace {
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
  return {{QStringLiteral("postId"), post.id()},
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

VideoPagerState::VideoPagerState(QObject* parent) : AccountPageState(parent) {}

VideoPagerState::~VideoPagerState() {
  for (const std::shared_ptr<VideoPlayback>& playback : std::as_const(kept_)) playback->pause();
}

QVariantList VideoPagerState::entries() const {
  QVariantList list;
  for (const Entry& entry : entries_) list.append(entryMap(entry));
  return list;
}

QString VideoPagerState::currentVideoId() const {
  return currentIndex_ >= 0 && currentIndex_ < entries_.size() ? entries_.at(currentIndex_).videoId : QString();
}

std::shared_ptr<VideoPlaybacks> VideoPagerState::playbacks() const {
  return container() ? container()->read(videoPlaybacksProvider) : nullptr;
}

void VideoPagerState::setEntries(QList<Entry> entries) {
  entries_ = std::move(entries);
  Q_EMIT entriesChanged();
  if (!placed_ && !entries_.isEmpty()) {
    placed_ = true;
    const int index = std::clamp(initialIndex(), 0, int(entries_.size()) - 1);
    currentIndex_ = index;
    Q_EMIT currentIndexChanged();
    Q_EMIT showPage(index);
  }
  keepNeighbours();
}

void VideoPagerState::keepNeighbours() {
  std::shared_ptr<VideoPlaybacks> owner = playbacks();
  if (!owner) return;
  QHash<QString, std::shared_ptr<VideoPlayback>> next;
  for (int i = currentIndex_ - 1; i <= currentIndex_ + 1; ++i) {
    if (i < 0 || i >= entries_.size()) continue;
    const QString& id = entries_.at(i).videoId;
    if (id.isEmpty() || next.contains(id)) continue;
    next.insert(id, kept_.contains(id) ? kept_.value(id) : owner->acquire(id));
  }
  kept_ = std::move(next);
}

void VideoPagerState::pageChanged(int index) {
  if (index == currentIndex_ || index < 0 || index >= entries_.size()) return;
  if (std::shared_ptr<VideoPlayback> leaving = kept_.value(currentVideoId())) {
    leaving->recordSkipped();
    leaving->pause();
  }
  currentIndex_ = index;
  Q_EMIT currentIndexChanged();
  keepNeighbours();
  const QString current = currentVideoId();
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

void VideoPagerState::pauseAll() {
  for (const std::shared_ptr<VideoPlayback>& playback : std::as_const(kept_)) playback->pause();
}

ReelsPageState::ReelsPageState(QObject* parent) : VideoPagerState(parent) {}

int ReelsPageState::initialIndex() const {
  const ReelsRouteArgs* route = args<ReelsRouteArgs>();
  return route ? route->initialIndex() : 0;
}

void ReelsPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  subscription_ = c->listen(reelsControllerProvider,
                            [this](const Cursor<PostModel>*, const Cursor<PostModel>& next) { update(next); });
  update(c->read(reelsControllerProvider));
  if (reels_.items().isEmpty()) refresh();
}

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

bool ReelsPageState::loading() const { return reels_.isLoading(); }
bool ReelsPageState::hasError() const { return reels_.hasError(); }
bool ReelsPageState::canLoadMore() const { return reels_.nextPageKey().has_value() && !reels_.isLoading(); }

void ReelsPageState::refresh() {
  if (core::ProviderContainer* c = container()) {
    core::unawaited(c->notifier(reelsControllerProvider).loadReelsOnce(), QStringLiteral("[Reels] "));
  }
}

void ReelsPageState::loadMore() {
  if (core::ProviderContainer* c = container()) {
    core::unawaited(c->notifier(reelsControllerProvider).loadMoreReels(), QStringLiteral("[Reels] "));
  }
}

}  // namespace quorvel
