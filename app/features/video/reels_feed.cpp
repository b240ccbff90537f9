/*
 * Holds the video posts as one cursor state and changes it by asynchronous page requests. Changes
 * go through publish, which stores the state and then derives from it whether there are videos to
 * show. A request keeps its own copies of the alive flag and the service across its wait and
 * checks the flag before touching the controller again. Requests that add to the list reread the
 * state after the wait. build must run first, since it supplies the service.
 */
#include "features/video/reels_feed.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "core/util/errors.h"
#include "env/event_provider.h"
#include "features/video/video_service.h"

#include <QCoroSignal>
#include <QSet>

namespace quorvel {

namespace {
using C = Cursor<PostModel>;

void logReelsError(const QString& context, std::exception_ptr error) {
  core::debugPrint(QStringLiteral("[Reels] ERROR: ") + context + QStringLiteral(": ") + core::errorText(error));
}
}  // namespace

ReelsController::ReelsController() = default;
ReelsController::~ReelsController() { *alive_ = false; }

Cursor<PostModel> ReelsController::build() {
  service_ = ref().watch(videoServiceProvider);
  *alive_ = false;
  // A fresh flag for this build. Requests still waiting hold the old one, now false, so their
  // pages cannot land in the new, empty list.
  alive_ = std::make_shared<bool>(true);
  // A refresh of the previous build no longer counts as running, or the first load after a rebuild
  // would wait on it and bring nothing.
  inFlight_.reset();
  loadedOnce_ = false;
  // A video post the member just published comes to the front (and so to
  // the shelf and the reels).
  ref().listen(eventProvider, [this, alive = alive_](const EventData*, const EventData& event) {
    if (event.type() != EventType::videoPostPublished || !*alive) return;
    core::unawaited(syncNewest(), QStringLiteral("[Reels] "));
  });
  return Cursor<PostModel>{};
}

// The answer about videos sticks at true: a list emptied by removePost leaves it so. From unknown,
// a failed or loading state without items changes nothing, while a finished empty page gives
// false.
void ReelsController::publish(Cursor<PostModel> next) {
  const bool loaded = !next.isLoading() && !next.hasError();
  const bool hasItems = !next.items().isEmpty();
  setState(std::move(next));
  if (loaded) loadedOnce_ = true;
  auto& available = ref().container().notifier(videosAvailableProvider);
  const std::optional<bool> current = ref().container().read(videosAvailableProvider);
  if (hasItems || current == true) {
    available.set(true);
  } else if (loaded && loadedOnce_) {
    available.set(false);
  }
}

QCoro::Task<void> ReelsController::refreshReels() {
  std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<VideoService> service = service_;
  // The items stay in the state while it loads, so the old list remains until the new page
  // replaces it.
  Cursor<PostModel> loading = state();
  loading = loading.with(&C::isLoading, true);
  loading = loading.with(&C::hasError, false);
  loading = loading.with(&C::error, QJsonValue());
  publish(loading);
  try {
    auto request = service->getReels(std::nullopt);
    Cursor<PostModel> page = co_await std::move(request);
    if (!*alive) co_return;
    publish(std::move(page));
  } catch (...) {
    logReelsError(QStringLiteral("refresh failed"), std::current_exception());
    if (!*alive) co_return;
    // Starts from the present state, not the copy made before the wait, so a post removed
    // meanwhile stays removed.
    Cursor<PostModel> failed = state();
    failed = failed.with(&C::hasError, true);
    failed = failed.with(&C::isLoading, false);
    failed = failed.with(&C::error, QJsonValue(core::errorText(std::current_exception())));
    publish(std::move(failed));
  }
}

QCoro::Task<void> ReelsController::loadReelsOnce() {
  if (std::shared_ptr<ReelsRefreshDone> running = inFlight_) {
    co_await qCoro(running.get(), &ReelsRefreshDone::done);
    co_return;
  }
  std::shared_ptr<bool> alive = alive_;
  auto running = std::make_shared<ReelsRefreshDone>();
  // Set before the refresh starts: refreshReels publishes at once, and a listener that asks for a
  // load then must find this one.
  inFlight_ = running;
  auto refresh = refreshReels();
  co_await std::move(refresh);
  // The flag is read first, because the controller may be gone and its members with it. Waiters
  // are told after the reset, so one that asks again starts a new refresh.
  if (*alive && inFlight_ == running) inFlight_.reset();
  Q_EMIT running->done();
}

QCoro::Task<void> ReelsController::loadMoreReels() {
  const Cursor<PostModel> current = state();
  if (!current.nextPageKey() || current.isLoading()) co_return;
  // An empty key would ask for the first page again and list it twice.
  if (current.nextPageKey()->isEmpty()) {
    Cursor<PostModel> ended = current;
    ended = ended.with(&C::nextPageKey, std::optional<QString>());
    publish(std::move(ended));
    co_return;
  }
  std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<VideoService> service = service_;
  Cursor<PostModel> loading = current;
  loading = loading.with(&C::isLoading, true);
  loading = loading.with(&C::hasError, false);
  loading = loading.with(&C::error, QJsonValue());
  publish(loading);
  try {
    auto request = service->getReels(current.nextPageKey());
    Cursor<PostModel> page = co_await std::move(request);
    if (!*alive) co_return;
    // Read again after the wait: posts that syncNewest put in front meanwhile stay, and the page
    // goes behind them.
    Cursor<PostModel> next = state();
    QList<PostModel> items = next.items();
    items.append(page.items());
    next = next.with(&C::items, std::move(items));
    next = next.with(&C::nextPageKey, page.nextPageKey());
    if (page.prevPageKey()) next = next.with(&C::prevPageKey, page.prevPageKey());
    next = next.with(&C::isLoading, false);
    next = next.with(&C::hasError, false);
    next = next.with(&C::error, QJsonValue());
    publish(std::move(next));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logReelsError(QStringLiteral("loadMore failed"), error);
    if (*alive) {
      Cursor<PostModel> failed = state();
      failed = failed.with(&C::hasError, true);
      failed = failed.with(&C::isLoading, false);
      failed = failed.with(&C::error, QJsonValue(core::errorText(error)));
      publish(std::move(failed));
    }
    std::rethrow_exception(error);
  }
}

QCoro::Task<void> ReelsController::syncNewest() {
  if (state().items().isEmpty()) {
    auto once = loadReelsOnce();
    co_await std::move(once);
    co_return;
  }
  std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<VideoService> service = service_;
  try {
    auto request = service->getReels(std::nullopt);
    const Cursor<PostModel> page = co_await std::move(request);
    if (!*alive) co_return;
    Cursor<PostModel> next = state();
    // With c, b, a listed and d, c, b on the page, only d is new and the list becomes d, c, b, a.
    // The keys stay, because the next page still follows the old end of the list.
    QSet<QString> listed;
    for (const PostModel& post : next.items()) listed.insert(post.id());
    QList<PostModel> items;
    for (const PostModel& post : page.items()) {
      if (!listed.contains(post.id())) items.append(post);
    }
    if (items.isEmpty()) co_return;
    items.append(next.items());
    next = next.with(&C::items, std::move(items));
    publish(std::move(next));
  } catch (...) {
    logReelsError(QStringLiteral("syncNewest failed"), std::current_exception());
  }
}

void ReelsController::removePost(const QString& postId) {
  if (std::optional<C> rest = withoutPost(state(), postId)) publish(std::move(*rest));
}

std::optional<Cursor<PostModel>> withoutPost(const Cursor<PostModel>& posts, const QString& postId) {
  QList<PostModel> items = posts.items();
  if (items.removeIf([&postId](const PostModel& post) { return post.id() == postId; }) == 0) return std::nullopt;
  return posts.with(&C::items, std::move(items));
}

QList<ReelEntry> reelEntries(const QList<PostModel>& posts, int limit) {
  QList<ReelEntry> entries;
  for (const PostModel& post : posts) {
    for (const AttachmentModel& attachment : post.attachments()) {
      if (attachment.attachmentType() != QLatin1String("video")) continue;
      // Tested before adding, so a limit of 0 gives an empty list and 2 stops at the third video;
      // a negative limit is none.
      if (limit >= 0 && entries.size() >= limit) return entries;
      entries.append(ReelEntry{post, attachment.id(), attachment.attachmentId()});
    }
  }
  return entries;
}

const core::NotifierProvider<ReelsController> reelsControllerProvider(
    QStringLiteral("reelsControllerProvider"), [] { return std::make_unique<ReelsController>(); }, {.keepAlive = true});

const core::StateProvider<std::optional<bool>> videosAvailableProvider =
    core::stateProvider<std::optional<bool>>(QStringLiteral("videosAvailableProvider"), std::nullopt,
                                             {.keepAlive = true});

QCoro::Task<void> refreshVideosAvailable(core::ProviderContainer& container) {
  ReelsController& reels = container.notifier(reelsControllerProvider);
  // Items in the feed mean publish has already stored true. Otherwise the load itself updates the
  // answer through publish.
  if (!container.read(reelsControllerProvider).items().isEmpty()) co_return;
  auto once = reels.loadReelsOnce();
  co_await std::move(once);
}

}  // namespace quorvel
