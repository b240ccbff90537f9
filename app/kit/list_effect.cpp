/*
 * Restarts one single-shot timer whenever the key list differs by value from the last one set.
 */
#include "kit/list_effect.h"

#include "core/async/clock.h"

namespace quorvel {

ListEffect::ListEffect(std::function<void()> callback) : callback_(std::move(callback)) {}

void ListEffect::setKeys(const QVariantList& keys) {
  // An unset keys_ differs even from an empty list, so the first call always arms the timer.
  if (keys_ && *keys_ == keys) return;
  keys_ = keys;
  timer_ = core::clock().singleShot(delay, [this] {
    if (callback_) callback_();
  });
}

}  // namespace quorvel
