#include "features/profile/debounced_location_search.h"

namespace quorvel {

QCoro::Task<std::optional<QList<LocationModel>>> DebouncedLocationSearch::operator()(QString query) {
  // The replacement happens in one turn of the loop, so two calls never both
  // pass the wait of the same debouncer.
  if (last_ && !last_->isCompleted()) last_->cancel();
  auto debouncer = std::make_shared<SearchDebouncer>();
  last_ = debouncer;
  Search search = search_;
  try {
    auto wait = debouncer->future();
    co_await std::move(wait);
  } catch (const SearchCancelled&) {
    co_return std::nullopt;
  }
  auto request = search(std::move(query));
  co_return co_await std::move(request);
}

}  // namespace quorvel
