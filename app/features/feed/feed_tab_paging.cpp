/*
 * Holds the table of home tabs and the two coroutines that move a tab's cursor: one loads the next
 * page and retries, the other starts again from the first page. Both share the paging state with
 * the tab's owner and look at its disposed flag after a wait before they write to it. Each write
 * calls onChanged, if set.
 */
#include "features/feed/feed_tab_paging.h"

#include "core/async/clock.h"
#include "data/services/post_service.h"

namespace quorvel {

const QList<HomeFeedTab>& homeFeedTabs() {
  static const QList<HomeFeedTab> tabs{
      {PostIndexKey::all, std::nullopt, QStringLiteral("AllRoute"), QStringLiteral("HOME_SCROLL")},
      {PostIndexKey::prayer, PostType::prayer, QStringLiteral("PrayerRoute"), QStringLiteral("HOME_PRAYER_SCROLL")},
      {PostIndexKey::praise, PostType::praise, QStringLiteral("PraiseRoute"), QStringLiteral("HOME_PRAISE_SCROLL")},
      {PostIndexKey::baptism, PostType::baptism, QStringLiteral("BaptismRoute"),
       QStringLiteral("HOME_BAPTISMS_SCROLL")},
      {PostIndexKey::salvation, PostType::salvation, QStringLiteral("SalvationRoute"),
       QStringLiteral("HOME_SALVATIONS_SCROLL")},
      {PostIndexKey::obedience, PostType::obedience, QStringLiteral("ObedienceRoute"),
       QStringLiteral("HOME_OBEDIENCE_SCROLL")},
      {PostIndexKey::other, PostType::post, QStringLiteral("OtherRoute"), QStringLiteral("HOME_OTHER_SCROLL")},
  };
  return tabs;
}

// A key without a tab of its own gets the first tab, All, so the reference is always valid.
const HomeFeedTab& homeFeedTab(PostIndexKey key) {
  for (const HomeFeedTab& tab : homeFeedTabs()) {
    if (tab.key == key) return tab;
  }
  return homeFeedTabs().first();
}

void FeedTabPaging::setCursor(std::optional<QString> cursor) {
  cursor_ = std::move(cursor);
  if (onChanged) onChanged();
}

void FeedTabPaging::setFirstLoadDone() {
  firstLoad_ = false;
  if (onChanged) onChanged();
}

QCoro::Task<void> loadFeedPageWithRetry(std::shared_ptr<FeedTabPaging> paging, std::shared_ptr<PostService> service,
                                        QString pageKey, QList<PostModel> listed) {
  // An empty list means the first page is being loaded, which is not reported as a next-page
  // request.
  if (!listed.isEmpty() && !listed.first().id().isEmpty() && paging->onNextPage) {
    paging->onNextPage(int(listed.size()), listed.first().id());
  }
  const QString key = feedKeyName(paging->tab().key);
  const std::optional<PostType> type = paging->tab().type;
  auto first = service->fetchFeedPage(pageKey, key, type);
  Cursor<PostModel> page = co_await std::move(first);
  while (page.hasError()) {
    // Checked on both sides of the sleep: the tab may go away during the fetch or during the ten
    // seconds, and no further request is sent then.
    if (paging->disposed()) co_return;
    co_await core::sleep(kFeedPageRetryDelay);
    if (paging->disposed()) co_return;
    auto again = service->fetchFeedPage(pageKey, key, type);
    page = co_await std::move(again);
  }
  if (paging->disposed()) co_return;
  // The cursor moves before the first-load flag falls, so a listener that sees the flag cleared
  // already sees the new cursor.
  paging->setCursor(page.nextPageKey());
  paging->setFirstLoadDone();
}

QCoro::Task<void> refreshFeedTab(std::shared_ptr<FeedTabPaging> paging, std::shared_ptr<PostService> service) {
  // An empty string is still a cursor, unlike none, so the tab counts as having more pages during
  // the refresh.
  paging->setCursor(QString());
  auto fetch = service->fetchFeedPage(QString(), feedKeyName(paging->tab().key), paging->tab().type);
  const Cursor<PostModel> page = co_await std::move(fetch);
  if (paging->disposed()) co_return;
  paging->setCursor(page.nextPageKey());
}

}  // namespace quorvel
