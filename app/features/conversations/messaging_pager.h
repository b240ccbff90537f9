#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// Asks for one page given its cursor (none: the first page) and answers the
// next page's cursor (none: that was the last page).
using MessagingPageFunction = std::function<QCoro::Task<std::optional<QString>>(std::optional<QString> cursor)>;

// What a paged conversation list shows of its pager.
struct MessagingPagerState {
  bool isLoadingMore = false;
  bool hasMore = true;
  bool firstPageFailed = false;
  // Asks for the next page, unless one is loading or there is none.
  std::function<void()> loadMore;
  // Asks for the first page again without showing the loading row; ends
  // when the page is in (at once when one is already loading).
  std::function<QCoro::Task<void>()> refresh;
};

// Cursor paging of older inbox pages and older messages, for the page state
// that owns it. It holds no items: fetched pages land in the mirror, whose
// watched lists re-emit. One page at a time; a page that fails keeps the
// cursor, so that the next loadMore asks for it again; a first page that
// fails raises firstPageFailed until a page succeeds. It loads nothing by
// itself. A change of keys starts again from the first page, and a page
// still arriving for the old keys (or after the owner went) changes nothing.
class MessagingPager {
 public:
  explicit MessagingPager(std::function<void()> onChanged = {});
  ~MessagingPager();
  MessagingPager(const MessagingPager&) = delete;
  MessagingPager& operator=(const MessagingPager&) = delete;

  // Takes the newest page function (it may be none: then nothing loads) and
  // keys; keys that differ from the last ones reset the pager.
  MessagingPagerState use(MessagingPageFunction pageFunction, const QVariantList& keys = {});
  MessagingPagerState state() const;

  void loadMore();
  QCoro::Task<void> refresh();

 private:
  struct Shared;
  static QCoro::Task<void> load(std::shared_ptr<Shared> shared, QString cursor, bool silent);

  std::shared_ptr<Shared> shared_;
};

// The hook form: the pager given this build's page function and keys.
MessagingPagerState useMessagingPager(MessagingPager& pager, MessagingPageFunction pageFunction,
                                      const QVariantList& keys = {});

// Older inbox pages for the signed-in member; no page function until the
// messaging database is open.
MessagingPagerState inboxPager(MessagingPager& pager, core::ProviderContainer& container);
// Older messages of one thread; the thread id is the key.
MessagingPagerState threadMessagesPager(MessagingPager& pager, core::ProviderContainer& container,
                                        const QString& threadId);

}  // namespace quorvel
