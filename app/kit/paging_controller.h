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

  const State& state() const { return *state_; }
  void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // Loads the next page unless one is loading or there is none.
  void fetchNextPage() {
    if (state_->loading) return;
    const std::optional<Key> key = nextPageKey_(*state_);
    if (!key) {
      state_->hasNextPage = false;
      notify();
      return;
    }
    state_->loading = true;
    state_->error = nullptr;
    notify();
    core::unawaited(load(*key, state_, fetchPage_, listener_), QStringLiteral("Paging: "));
  }

  // Forgets every page; the list starts again from its first page.
  void refresh() {
    state_ = std::make_shared<State>();
    notify();
  }

 private:
  static QCoro::Task<void> load(Key key, std::shared_ptr<State> state, FetchPage fetch,
                                std::function<void()> listener) {
    try {
      QList<Item> items = co_await fetch(key);
      state->keys.append(key);
      state->pages.append(std::move(items));
    } catch (...) {
      state->error = std::current_exception();
    }
    state->loading = false;
    if (listener) listener();
  }

  void notify() {
    if (listener_) listener_();
  }

  NextPageKey nextPageKey_;
  FetchPage fetchPage_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::function<void()> listener_;
};

}  // namespace quorvel
