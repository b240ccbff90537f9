#pragma once

#include "core/async/unawaited.h"

#include <QCoroTask>
#include <QList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The controller of an infinite-scroll list: the pages loaded so far with
// their keys, the next key (none when the last page is in), and the error of
// the last fetch. The functions it forwards to can be replaced at any time
// (usePagingController passes the newest ones on every build).
template <class Key, class Item>
class PagingController {
 public:
  struct State {
    QList<Key> keys;
    QList<QList<Item>> pages;
    bool loading = false;
    std::exception_ptr error;
    bool hasNextPage = true;

    QList<Item> items() const {
      QList<Item> all;
      for (const auto& page : pages) all += page;
      return all;
    }
  };

  using NextPageKey = std::function<std::optional<Key>(const State&)>;
  using FetchPage = std::function<QCoro::Task<QList<Item>>(const Key&)>;

  PagingController(NextPageKey nextPageKey, FetchPage fetchPage)
      : nextPageKey_(std::move(nextPageKey)), fetchPage_(std::move(fetchPage)) {}

  void setFunctions(NextPageKey nextPageKey, FetchPage fetchPage) {
    nextPageKey_ = std::move(nextPageKey);
    fetchPage_ = std::move(fetchPage);
  }

  const State& state() const { return *shared_->state; }
  void setListener(std::function<void()> listener) { shared_->listener = std::move(listener); }

  // Loads the next page unless one is loading or there is none.
  void fetchNextPage() {
    State& state = *shared_->state;
    if (state.loading) return;
    const std::optional<Key> key = nextPageKey_(state);
    if (!key) {
      state.hasNextPage = false;
      notify();
      return;
    }
    state.loading = true;
    state.error = nullptr;
    notify();
    core::unawaited(load(*key, shared_->state, fetchPage_, shared_), QStringLiteral("Paging: "));
  }

  // Shows one page holding the whole list under the given key, in place (a
  // fetch under way still ends on this state); lists fed from a cache use it.
  void replaceItems(Key key, QList<Item> items, bool hasNextPage) {
    State& state = *shared_->state;
    state.keys = {std::move(key)};
    state.pages = {std::move(items)};
    state.hasNextPage = hasNextPage;
    notify();
  }

  // Forgets every page; the list starts again from its first page.
  void refresh() {
    shared_->state = std::make_shared<State>();
    notify();
  }

 private:
  // What a fetch under way reaches when it ends: the controller's current
  // state and listener, for as long as the controller lives.
  struct Shared {
    std::shared_ptr<State> state = std::make_shared<State>();
    std::function<void()> listener;
  };

  // A page that ends after its controller (and the view that listened) has
  // gone, or after a refresh, tells no one.
  static QCoro::Task<void> load(Key key, std::shared_ptr<State> state, FetchPage fetch,
                                std::weak_ptr<Shared> controller) {
    try {
      auto fetching = fetch(key);
      QList<Item> items = co_await std::move(fetching);
      state->keys.append(key);
      state->pages.append(std::move(items));
    } catch (...) {
      state->error = std::current_exception();
    }
    state->loading = false;
    const std::shared_ptr<Shared> alive = controller.lock();
    if (!alive || alive->state != state || !alive->listener) co_return;
    const std::function<void()> listener = alive->listener;
    listener();
  }

  void notify() {
    if (shared_->listener) {
      const std::function<void()> listener = shared_->listener;
      listener();
    }
  }

  NextPageKey nextPageKey_;
  FetchPage fetchPage_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace quorvel
