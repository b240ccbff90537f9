#pragma once

#include "data/models/location_model.h"
#include "features/profile/search_debouncer.h"

#include <functional>
#include <optional>

namespace quorvel {

// The location search a page holds for its whole life: only the last call of
// a burst of typing reaches the server, 500 ms after the last keystroke; each
// earlier call answers none as soon as a newer one replaces it. A call past
// its wait is never cancelled.
class DebouncedLocationSearch {
 public:
  using Search = std::function<QCoro::Task<QList<LocationModel>>(QString)>;

  explicit DebouncedLocationSearch(Search search) : search_(std::move(search)) {}

  QCoro::Task<std::optional<QList<LocationModel>>> operator()(QString query);

 private:
  Search search_;
  std::shared_ptr<SearchDebouncer> last_;
};

}  // namespace quorvel
