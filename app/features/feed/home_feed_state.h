#pragma once

#include "features/feed/feed_tab_paging.h"
#include "features/feed/home_events.h"
#include "features/post/post_list_model.h"
#include "features/post/post_views_state.h"

#include <memory>

namespace quorvel {

// One tab of the home feed (its route names the tab): the cached posts of
// the tab's feed key as rows, pages asked for as the list nears its end
// (retried every 10 s while the network fails, until the tab goes away),
// pull-to-refresh, the home refresh token, and on the All tab the
// carousels of runs of one author in one channel for members of more than
// four channels.
class HomeFeedState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tabRoute READ tabRoute WRITE setTabRoute NOTIFY tabChanged)
  Q_PROPERTY(quorvel::PostListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY pagingChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY pagingChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY pagingChanged)
  Q_PROPERTY(bool grouping READ grouping NOTIFY rowsRebuilt)

 public:
  explicit HomeFeedState(QObject* parent = nullptr);
  ~HomeFeedState() override;

  QString tabRoute() const { return tabRoute_; }
  void setTabRoute(const QString& route);
  PostListModel* rows() const { return rows_; }
  bool firstLoad() const { return paging_->firstLoad(); }
  bool hasMore() const { return paging_->cursor().has_value(); }
  bool loadingMore() const { return loading_; }
  bool refreshing() const { return refreshing_; }
  bool grouping() const { return joinedChannels_ > 4; }

  // The list nears its end: asks for the next page (one at a time).
  Q_INVOKABLE void loadMore();
  // Pull-to-refresh: the first page again, which replaces the tab's list.
  Q_INVOKABLE void refresh();
  // A card of a grouped carousel was opened at its place in the group.
  Q_INVOKABLE void openGroupedPost(const QString& postId, int groupPosition, const QString& heroTag);

  // The rows for a list of posts: one per post, or with grouping one per
  // run of three or more posts of one author in one channel.
  QList<QVariantMap> buildRows(const QList<PostModel>& posts, bool group) const;

 Q_SIGNALS:
  void tabChanged();
  void pagingChanged();
  void rowsRebuilt();
  // The home refresh token changed: the view scrolls to the top, then refreshes.
  void refreshRequested();

 protected:
  void onAttached() override;

 private:
  void start();
  void rebuild();
  static QCoro::Task<void> runPage(QPointer<HomeFeedState> self, std::shared_ptr<FeedTabPaging> paging,
                                   std::shared_ptr<PostService> service, QString key, QList<PostModel> listed);
  static QCoro::Task<void> runRefresh(QPointer<HomeFeedState> self, std::shared_ptr<FeedTabPaging> paging,
                                      std::shared_ptr<PostService> service);

  QString tabRoute_;
  std::shared_ptr<FeedTabPaging> paging_;
  std::unique_ptr<HomeEvents> events_;
  PostListModel* rows_;
  QList<PostModel> posts_;
  int joinedChannels_ = 0;
  bool loading_ = false;
  bool refreshing_ = false;
  bool started_ = false;
  bool tokenSeen_ = false;
};

}  // namespace quorvel
