/*
 * Walks through a list page by page, remembering only the cursor and a few flags. The owner hands
 * in a page function and keys through use(), and gets back flags as they stand now together with
 * callbacks that act on the live state. That state sits in a shared block, so a page still under
 * way can finish after the pager is gone. An epoch number taken when a load starts tells whether
 * its answer still counts. The inbox and the single thread use the same machinery with different
 * page functions and keys.
 */
#include "features/conversations/messaging_pager.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/api/user_notifier.h"
#include "data/database/messaging_database_provider.h"
#include "data/services/messaging_service.h"

namespace quorvel {

struct MessagingPager::Shared {
  MessagingPageFunction pageFunction;
  std::optional<QVariantList> keys;
  // The empty text: the first page is not in yet; none: there are no more.
  std::optional<QString> cursor = QString();
  bool loading = false;
  bool failed = false;
  // One page at a time.
  bool busy = false;
  // Moves on with every change of keys and when the owner goes; a page
  // asked for under an older epoch changes nothing when it arrives.
  quint64 epoch = 0;
  std::function<void()> onChanged;

  void changed() const {
    if (onChanged) onChanged();
  }
};

MessagingPager::MessagingPager(std::function<void()> onChanged) : shared_(std::make_shared<Shared>()) {
  shared_->onChanged = std::move(onChanged);
}

// A load in progress keeps the block alive, so the epoch is moved on and the callback dropped: its
// late answer then reaches no one.
MessagingPager::~MessagingPager() {
  ++shared_->epoch;
  shared_->pageFunction = {};
  shared_->onChanged = {};
}

MessagingPagerState MessagingPager::use(MessagingPageFunction pageFunction, const QVariantList& keys) {
  shared_->pageFunction = std::move(pageFunction);
  // Unset keys mean the pager was never used, which differs from an empty list. The inbox passes
  // an empty list each time, so it is set up once and not reset by later calls.
  if (!shared_->keys || *shared_->keys != keys) {
    const bool first = !shared_->keys;
    shared_->keys = keys;
    ++shared_->epoch;
    shared_->cursor = QString();
    shared_->failed = false;
    // Clearing this lets the new keys load at once while an old page is still under way; the old
    // load stops at the epoch check and so cannot clear the flag for the new one.
    shared_->busy = false;
    shared_->loading = false;
    // The first use notifies no one, as the caller gets the fresh state as the return value.
    if (!first) shared_->changed();
  }
  return state();
}

MessagingPagerState MessagingPager::state() const {
  // The callbacks hold a weak reference, so a state kept after the pager has gone does nothing
  // when called.
  std::weak_ptr<Shared> weak = shared_;
  return MessagingPagerState{
      .isLoadingMore = shared_->loading,
      .hasMore = shared_->cursor.has_value(),
      .firstPageFailed = shared_->failed,
      .loadMore =
          [weak] {
            auto shared = weak.lock();
            if (!shared || !shared->cursor) return;
            core::unawaited(load(shared, *shared->cursor, false), QStringLiteral("messaging pagination: "));
          },
      .refresh = [weak]() -> QCoro::Task<void> {
        auto shared = weak.lock();
        if (!shared) co_return;
        auto loading = load(shared, QString(), true);
        co_await std::move(loading);
      },
  };
}

void MessagingPager::loadMore() { state().loadMore(); }

// Starts from an empty cursor whatever the current one is. On success the cursor becomes the one
// after the first page, so a list that had reached page five goes on from page two.
QCoro::Task<void> MessagingPager::refresh() { return load(shared_, QString(), true); }

QCoro::Task<void> MessagingPager::load(std::shared_ptr<Shared> shared, QString cursor, bool silent) {
  if (!shared->pageFunction || shared->busy) co_return;
  const quint64 epoch = shared->epoch;
  // The copy keeps the function's captures alive while its coroutine waits, even if use() puts
  // another function in its place meanwhile.
  MessagingPageFunction pageFunction = shared->pageFunction;
  shared->busy = true;
  if (!silent) {
    shared->loading = true;
    shared->changed();
  }
  std::optional<QString> next;
  std::exception_ptr failure;
  try {
    auto page = pageFunction(cursor.isEmpty() ? std::nullopt : std::optional<QString>(cursor));
    next = co_await std::move(page);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) core::debugPrint(QStringLiteral("messaging pagination: ") + core::errorText(failure));
  // A stale page leaves everything untouched, the busy flag included, since that may now belong to
  // a newer load. Its failure has still been logged.
  if (shared->epoch != epoch) co_return;
  if (!failure) {
    shared->cursor = next;
    shared->failed = false;
  } else if (cursor.isEmpty()) {
    // A later page that fails raises no flag; the kept cursor is the only trace.
    shared->failed = true;
  }
  shared->busy = false;
  shared->loading = false;
  shared->changed();
}

MessagingPagerState useMessagingPager(MessagingPager& pager, MessagingPageFunction pageFunction,
                                      const QVariantList& keys) {
  return pager.use(std::move(pageFunction), keys);
}

namespace {

// A database state that carries an error counts as not open, even if it also has a value.
bool messagingDatabaseOpen(core::ProviderContainer& container) {
  const auto database = container.read(messagingDriftDatabaseProvider);
  return database.hasValue() && !database.hasError();
}

std::optional<QString> signedInUserId(core::ProviderContainer& container) {
  const auto user = container.read(userProvider);
  if (!user) return std::nullopt;
  return user->id();
}

}  // namespace

MessagingPagerState inboxPager(MessagingPager& pager, core::ProviderContainer& container) {
  MessagingPageFunction pageFunction;
  if (messagingDatabaseOpen(container)) {
    // The page function keeps a plain pointer, so the container must outlive the fetches made
    // through it.
    core::ProviderContainer* owner = &container;
    pageFunction = [owner](std::optional<QString> cursor) -> QCoro::Task<std::optional<QString>> {
      std::shared_ptr<MessagingService> service = owner->read(messagingServiceProvider);
      // The member is looked up for each page, so a page asked for after a change of account uses
      // the new id.
      auto fetching = service->fetchInboxPage(signedInUserId(*owner), cursor);
      const auto page = co_await std::move(fetching);
      co_return page.nextPageKey();
    };
  }
  return useMessagingPager(pager, std::move(pageFunction));
}

MessagingPagerState threadMessagesPager(MessagingPager& pager, core::ProviderContainer& container,
                                        const QString& threadId) {
  MessagingPageFunction pageFunction;
  if (messagingDatabaseOpen(container)) {
    core::ProviderContainer* owner = &container;
    pageFunction = [owner, threadId](std::optional<QString> cursor) -> QCoro::Task<std::optional<QString>> {
      std::shared_ptr<MessagingService> service = owner->read(messagingServiceProvider);
      auto fetching = service->fetchThreadMessagesPage(threadId, cursor, signedInUserId(*owner));
      const auto page = co_await std::move(fetching);
      co_return page.nextPageKey();
    };
  }
  // Going from thread "a" to thread "b" changes the key and restarts the paging; the same id again
  // keeps the cursor.
  return useMessagingPager(pager, std::move(pageFunction), {threadId});
}

}  // namespace quorvel
