#pragma once

#include "core/async/timer_handle.h"

#include <QVariantList>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

// useListEffect for a page's state object: a debounce keyed on a list. The
// callback runs 500 ms (on clock()) after the first setKeys() and after the
// last of a quick series of key changes; a change, or the owner going away,
// within the 500 ms cancels the pending call. Setting equal keys again does
// nothing.
class ListEffect {
 public:
  static constexpr std::chrono::milliseconds delay{500};

  explicit ListEffect(std::function<void()> callback);

  void setKeys(const QVariantList& keys);
  bool pending() const { return timer_.isActive(); }

 private:
  std::function<void()> callback_;
  std::optional<QVariantList> keys_;
  core::TimerHandle timer_;
};

}  // namespace quorvel
