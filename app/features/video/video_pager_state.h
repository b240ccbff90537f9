#pragma once

#include "core/async/timer_handle.h"
#include "core/reactive/stream.h"
#include "features/post/post_list_model.h"
#include "features/post/post_views_state.h"
#include "features/video/reels_feed.h"
#include "env/navigation/route_args.h"
#include "features/video/video_playback.h"

#include <QSet>
#include <QVariantList>

#include <map>
#include <memory>

namespace quorvel {

// What the reels page and the video-posts page share: a vertical pager of
// videos of posts, one per page, each shown with its post (author, text,
// reactions, menu). Tracks the current page, keeps the players of the
// current page and its two neighbours ready, records `skipped` when a video
// is left part-way, and plays the new page's video when it is ready. The
// posts of those pages are fetched once and followed in the cache, so that
// reactions show at once; a post that the server no longer has (404) leaves
// the list, and a page whose post left gives its place to the next one.
class VideoPagerState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the video pagers' states")
  // One row per page (role `entry`): key, postId, videoId, attachmentId,
  // body, ownerName, channelName, type, blurHash, ratio. Rows change in
  // place, so that the pages the pager keeps are not built again.
  Q_PROPERTY(quorvel::PostListModel* pages READ pages CONSTANT)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  Q_PROPERTY(QString currentVideoId READ currentVideoId NOTIFY currentIndexChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged)
  // The view data of the pages' posts by post id (as the post cards get it).
  Q_PROPERTY(QVariantMap posts READ posts NOTIFY postsChanged)
  // Whether the page itself shows the post's close control (not in the reels).
  Q_PROPERTY(bool closable READ closable CONSTANT)

 public:
  explicit VideoPagerState(QObject* parent = nullptr);
  ~VideoPagerState() override;

  PostListModel* pages() const { return pages_; }
  QVariantMap posts() const { return postsData_; }
  virtual bool closable() const { return true; }
  int currentIndex() const { return currentIndex_; }
  QString currentVideoId() const;
  virtual bool loading() const = 0;
  virtual bool hasError() const = 0;
  virtual bool canLoadMore() const = 0;

  // The pager shows page `index`.
  Q_INVOKABLE void pageChanged(int index);
  Q_INVOKABLE virtual void refresh() = 0;
  // The member pulled the pager past its top to refresh it.
  Q_INVOKABLE virtual void pullRefresh() { refresh(); }
  Q_INVOKABLE virtual void loadMore() = 0;
  // The offline panel's button: loads again, and tells the member when
  // there is still nothing.
  Q_INVOKABLE virtual void retryOffline() { refresh(); }
  // Pauses the videos this page keeps (the page is covered).
  Q_INVOKABLE void pauseAll();
  // The page's visible fraction: below 0.5 its videos pause (playing again
  // is left to the player views).
  Q_INVOKABLE void pageVisibility(double fraction);
  // Opens the post of a page with its video posts (VideoPostRoute).
  Q_INVOKABLE void openPost(int index);
  // Saves the video of a page into the Downloads folder, with snack bars.
  Q_INVOKABLE void downloadVideo(int index);

  struct Entry {
    PostModel post;
    QString attachmentId;
    QString videoId;
  };
  const QList<Entry>& entryList() const { return entries_; }
  // The playbacks kept ready (current page and neighbours).
  QStringList keptVideoIds() const { return kept_.keys(); }

 Q_SIGNALS:
  void entriesChanged();
  void postsChanged();
  void currentIndexChanged();
  void stateChanged();
  // The pager should move to a page (the initial one, or the next on a pull).
  void showPage(int index);

 protected:
  // The pages anew. The current page stays current where it is now; when
  // its post left the list, the next page that stayed (else the previous
  // one) becomes current.
  void setEntries(QList<Entry> entries);
  // The server no longer has the post: the list drops it (setEntries follows).
  virtual void forgetPost(const QString& postId) = 0;
  // The post's page answered 404: it leaves the pages and the list.
  void postGone(const QString& postId);
  // The page to show first; -1 when none is asked for.
  virtual int initialIndex() const { return 0; }
  std::shared_ptr<VideoPlaybacks> playbacks() const;
  void keepNeighbours();
  // The posts of the kept pages: fetched once each and followed in the cache.
  void followPosts();
  void showPost(const PostModel& post);
  void rebuildPosts();
  // POST_VIEW for the current page's post, once per post.
  void logView();
  // The view source of the pages' posts (none in the reels).
  virtual std::optional<QString> sourceType() const { return std::nullopt; }
  virtual std::optional<QString> sourceId() const { return std::nullopt; }

  QList<Entry> entries_;
  PostListModel* pages_;
  QVariantMap postsData_;
  std::map<QString, core::Subscription> watches_;
  QSet<QString> fetched_;
  QSet<QString> viewed_;
  // Posts the server answered 404 for.
  QSet<QString> gone_;
  int currentIndex_ = -1;
  bool placed_ = false;
  QHash<QString, std::shared_ptr<VideoPlayback>> kept_;
};

// The reels feed as a pager (ReelsRoute): every video attachment of the
// feed's posts; refreshes when empty, loads more near the end, and retries
// every 10 s after an error.
class ReelsPageState : public VideoPagerState {
  Q_OBJECT
  QML_ELEMENT
  // The swipe hint is shown until the member has seen it.
  Q_PROPERTY(bool showSwipeHint READ showSwipeHint NOTIFY showSwipeHintChanged)

 public:
  explicit ReelsPageState(QObject* parent = nullptr);
  bool loading() const override;
  bool hasError() const override;
  bool canLoadMore() const override;
  bool closable() const override { return false; }
  void refresh() override;
  void pullRefresh() override;
  void retryOffline() override;
  void loadMore() override;
  bool showSwipeHint() const { return showSwipeHint_; }
  // Got it, or a swipe up on the hint: it is not shown again.
  Q_INVOKABLE void swipeHintSeen();

 Q_SIGNALS:
  void showSwipeHintChanged();

 protected:
  void onAttached() override;
  int initialIndex() const override;

 private:
  void forgetPost(const QString& postId) override;
  void update(const Cursor<PostModel>& reels);
  bool showSwipeHint_ = false;
  core::Subscription hintWatch_;
  core::ProviderSubscription subscription_;
  Cursor<PostModel> reels_;
  core::TimerHandle retry_;
};

}  // namespace quorvel

namespace quorvel {

// The video posts that follow an opened video post (VideoPostRoute): a
// channel's, else a profile's, else the whole service's (by type, asked for
// 2 s after opening), from the opened post on, paged by cursor. Shows the
// opened post alone until the first page arrives; retries every 10 s after
// an error.
class VideoPostsPageState : public VideoPagerState {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit VideoPostsPageState(QObject* parent = nullptr);
  ~VideoPostsPageState() override;
  bool loading() const override { return posts_.isLoading(); }
  bool hasError() const override { return posts_.hasError(); }
  bool canLoadMore() const override { return posts_.nextPageKey().has_value() && !posts_.isLoading(); }
  void refresh() override;
  void loadMore() override;
  const Cursor<PostModel>& feed() const { return posts_; }

 protected:
  void onAttached() override;
  int initialIndex() const override;
  std::optional<QString> sourceType() const override;
  std::optional<QString> sourceId() const override;
  void forgetPost(const QString& postId) override;

 private:
  QCoro::Task<void> runRefresh();
  QCoro::Task<void> runLoadMore();
  QCoro::Task<Cursor<PostModel>> fetchPage(QString cursor);
  void setPosts(Cursor<PostModel> posts);
  void showEntries();

  Cursor<PostModel> posts_{.nextPageKey = QString()};
  // The opened post and the list it belongs to, as the route gave them.
  std::optional<VideoPostRouteArgs> route_;
  // The opened post turned out deleted: it no longer leads the list.
  bool routePostGone_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  core::TimerHandle retry_;
};

}  // namespace quorvel
