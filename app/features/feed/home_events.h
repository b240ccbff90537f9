#pragma once

#include "features/feed/feed_tab_paging.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

class AnalyticsService;

// The analytics events of the home page and its feed; each completes when
// the event has been handed to the analytics service (whose failures are
// logged there, never shown).
class HomeEvents {
 public:
  explicit HomeEvents(std::shared_ptr<AnalyticsService> analytics) : analytics_(std::move(analytics)) {}

  QCoro::Task<void> shareButton();
  QCoro::Task<void> refreshFeed();
  // A tab's list asked for a next page: the posts listed and the first one's id.
  QCoro::Task<void> nextPage(const HomeFeedTab& tab, int count, QString firstPostId);
  // The chip of a first (true) or second (false) post, and its sheet's two ways out.
  QCoro::Task<void> chipClicked(bool firstPost, QString postId);
  QCoro::Task<void> chipViewPost(bool firstPost, QString postId);
  QCoro::Task<void> chipClosed(bool firstPost, QString postId);
  // A post opened from a grouped carousel at its index in the group (a number).
  QCoro::Task<void> groupedPostView(QString postId, int groupPosition);

 private:
  std::shared_ptr<AnalyticsService> analytics_;
};

}  // namespace quorvel
