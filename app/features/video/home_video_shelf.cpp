/*
 * Mirrors the shared reels feed into a short list of tiles and decides what the shelf shows.
 * Attaching subscribes to the feed, takes its current content and starts a load only when that
 * content is empty. Later feed changes pass through the same update step, which refreshes the
 * tiles and emits changed. Taps are logged first and then open the reels pager.
 */
#include "features/video/home_video_shelf.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/route_args.h"

namespace quorvel {

HomeVideoShelfState::HomeVideoShelfState(QObject* parent) : AccountPageState(parent) {}
// firstLoad may still be suspended at this point; it holds its own reference to the flag and reads
// it when it resumes.
HomeVideoShelfState::~HomeVideoShelfState() { *alive_ = false; }

void HomeVideoShelfState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  subscription_ = c->listen(reelsControllerProvider,
                            [this](const Cursor<PostModel>*, const Cursor<PostModel>& next) { update(next); });
  const Cursor<PostModel> current = c->read(reelsControllerProvider);
  // Set before update, whose changed signal makes readers ask display again: for an empty feed it
  // must already answer "skeleton".
  loading_ = current.items().isEmpty();
  update(current);
  if (loading_) core::unawaited(firstLoad(), QStringLiteral("[Reels] "));
}

QCoro::Task<void> HomeVideoShelfState::firstLoad() {
  std::shared_ptr<bool> alive = alive_;
  auto once = container()->notifier(reelsControllerProvider).loadReelsOnce();
  co_await std::move(once);
  // The local copy is tested, since the members are gone if the shelf was destroyed during the
  // load.
  if (!*alive) co_return;
  loading_ = false;
  Q_EMIT changed();
}

void HomeVideoShelfState::update(const Cursor<PostModel>& reels) {
  hasError_ = reels.hasError();
  // The tiles are rebuilt only when the posts differ; the error state is taken over and changed
  // emitted either way.
  if (reels.items() != posts_) {
    posts_ = reels.items();
    entries_ = reelEntries(posts_, kMaxEntries);
  }
  Q_EMIT changed();
}

QVariantList HomeVideoShelfState::entries() const {
  QVariantList list;
  for (int i = 0; i < entries_.size(); ++i) {
    const ReelEntry& entry = entries_.at(i);
    QString blurHash;
    for (const VideoModel& video : entry.post.videos()) {
      if (video.id() == entry.videoId) blurHash = video.blurHash();
    }
    const QString body = entry.post.body().trimmed();
    // The index is the position in entries_ that openEntry takes back. A hash under 6 characters,
    // too short for decodeBlurHash, is passed on as empty.
    list.append(QVariantMap{{QStringLiteral("index"), i},
                            {QStringLiteral("postId"), entry.post.id()},
                            {QStringLiteral("videoId"), entry.videoId},
                            {QStringLiteral("attachmentId"), entry.attachmentId},
                            {QStringLiteral("title"), body.isEmpty() ? AccountPageState::tr(QStringLiteral("4_0_main_app_navigation_navigation_videos_label")) : body},
                            {QStringLiteral("blurHash"), blurHash.size() >= 6 ? blurHash : QString()}});
  }
  return list;
}

QString HomeVideoShelfState::display() const {
  // Tiles already there win over a failed or running load, and an error hides the skeleton even
  // while loading_ is true.
  if (!entries_.isEmpty()) return QStringLiteral("entries");
  if (!hasError_ && loading_) return QStringLiteral("skeleton");
  return QStringLiteral("hidden");
}

void HomeVideoShelfState::log(QString event, QString description, std::optional<QJsonObject> parameters) {
  core::ProviderContainer* c = container();
  if (!c) return;
  core::unawaited(c->read(analyticsServiceProvider)->logEvent(std::move(event), std::move(description), std::move(parameters)),
                  QStringLiteral("[Analytics] "));
}

void HomeVideoShelfState::openEntry(int index) {
  if (index < 0 || index >= entries_.size() || !router()) return;
  log(QStringLiteral("HOME_VIDEO_SHELF_TAP"), QStringLiteral("tapped a video thumbnail on the home shelf"),
      QJsonObject{{QStringLiteral("index"), QString::number(index)},
                  {QStringLiteral("post_id"), entries_.at(index).post.id()}});
  core::unawaited(router()->push(ReelsRoute(ReelsRouteArgs{.initialIndex = index, .heroTag = kHeroTag})),
                  QStringLiteral("[Reels] "));
}

void HomeVideoShelfState::openAll() {
  if (!router()) return;
  log(QStringLiteral("HOME_VIDEO_SHELF_SEE_ALL"), QStringLiteral("tapped see-all on the home video shelf"),
      std::nullopt);
  core::unawaited(router()->push(ReelsRoute()), QStringLiteral("[Reels] "));
}

}  // namespace quorvel
