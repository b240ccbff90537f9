#pragma once

#include "data/models/post_index_key.h"
#include "data/models/post_model.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class PostService;

// One tab of the home feed: its feed key, the type it asks for and the event
// logged when its list asks for a next page.
struct HomeFeedTab {
  PostIndexKey key;
  std::optional<PostType> type;
  QString route;
  QString nextPageEvent;
};
// The seven tabs in their order: All, Prayer, Praise, Baptisms, Salvation,
// Obedience, Other (which asks for the type post).
const QList<HomeFeedTab>& homeFeedTabs();
const HomeFeedTab& homeFeedTab(PostIndexKey key);

// The paging state of one tab, owned by the tab's page. The cursor starts as
// "" (the first page) and becomes none once the last page is read; the list
// shows a progress indicator instead of its empty state while firstLoad.
// Shared with the page loads under way, which read `disposed` after every
// wait and touch nothing once the tab is gone.
class FeedTabPaging {
 public:
  explicit FeedTabPaging(HomeFeedTab tab) : tab_(std::move(tab)) {}

  const HomeFeedTab& tab() const { return tab_; }
  const std::optional<QString>& cursor() const { return cursor_; }
  bool firstLoad() const { return firstLoad_; }
  bool disposed() const { return disposed_; }

  void setCursor(std::optional<QString> cursor);
  void setFirstLoadDone();
  void dispose() { disposed_ = true; }

  // Told of a next-page request: the posts already listed and the first one's id.
  std::function<void(int count, const QString& firstPostId)> onNextPage;
  // Told when the cursor or the first-load flag changed.
  std::function<void()> onChanged;

 private:
  HomeFeedTab tab_;
  std::optional<QString> cursor_ = QString();
  bool firstLoad_ = true;
  bool disposed_ = false;
};

// The wait between attempts of a page that failed for want of a connection.
inline constexpr std::chrono::seconds kFeedPageRetryDelay{10};

// The page load a tab's list asks for with the tab's cursor as page key:
// reports the next-page request when posts are already listed, then fetches
// the page, and while it fails for want of an answer tries again every 10 s
// until it succeeds or the tab is disposed. On success the tab's cursor moves
// to the next page and its first load is done. The posts reach the list
// through the cache; an answer of the wrong shape or a failed write ends the
// load with that error.
QCoro::Task<void> loadFeedPageWithRetry(std::shared_ptr<FeedTabPaging> paging, std::shared_ptr<PostService> service,
                                        QString pageKey, QList<PostModel> listed);

// Pull-to-refresh of a tab: the cursor back to "", the first page fetched
// (which replaces the tab's list), the cursor set to the page's next one. A
// failed refresh stores nothing, leaves the cursor "" and does not retry.
QCoro::Task<void> refreshFeedTab(std::shared_ptr<FeedTabPaging> paging, std::shared_ptr<PostService> service);

}  // namespace quorvel
