#pragma once

#include "core/providers/providers.h"
#include "data/models/cursor.h"
#include "data/models/post_model.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace quorvel {

class VideoService;

// Tells the callers waiting on one refresh that it ended.
class ReelsRefreshDone : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void done();
};

// The application-wide reels feed, paged by cursor and kept in memory only.
// Refreshes are single-flight (loadReelsOnce); load-more is guarded by the
// loading flag. Rebuilt empty when the member's API client changes (a
// sign-out), so the next member never sees the previous member's reels.
class ReelsController final : public core::Notifier<Cursor<PostModel>> {
 public:
  ReelsController();
  ~ReelsController() override;
  Cursor<PostModel> build() override;

  // Replaces the list with the first page; never fails (the state keeps the error).
  QCoro::Task<void> refreshReels();
  // The refresh under way, or a new one: callers during one refresh share it.
  QCoro::Task<void> loadReelsOnce();
  // Appends the next page; nothing without a next key or while loading.
  // Fails (after recording the error) when the page request fails.
  QCoro::Task<void> loadMoreReels();
  // Puts the first page's unseen posts in front; never fails.
  QCoro::Task<void> syncNewest();
  // Takes a post deleted on the server out of the list (keys and flags kept).
  void removePost(const QString& postId);
  bool refreshing() const { return inFlight_ != nullptr; }

 private:
  void publish(Cursor<PostModel> next);
  std::shared_ptr<ReelsRefreshDone> inFlight_;
  std::shared_ptr<VideoService> service_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool loadedOnce_ = false;
};

extern const core::NotifierProvider<ReelsController> reelsControllerProvider;

// The list without the post deleted on the server (keys and flags kept); none
// when the list does not hold it.
std::optional<Cursor<PostModel>> withoutPost(const Cursor<PostModel>& posts, const QString& postId);

// One reel: a video attachment of a post of the feed.
struct ReelEntry {
  PostModel post;
  QString attachmentId;
  QString videoId;
};
// Every video attachment of the posts, in feed and attachment order; at most
// `limit` when given.
QList<ReelEntry> reelEntries(const QList<PostModel>& posts, int limit = -1);

// Whether the reels feed has anything: true, false or not known yet. True
// once any reel is seen; false only after an error-free load without items.
extern const core::StateProvider<std::optional<bool>> videosAvailableProvider;

// Loads the feed when it has no items yet, then updates videosAvailableProvider.
QCoro::Task<void> refreshVideosAvailable(core::ProviderContainer& container);

}  // namespace quorvel
