#include "core/reactive/subscription.h"

#include "core/log/log.h"

#include <utility>

namespace quorvel::core {

Subscription::Subscription(std::function<void()> cleanup) : cleanup_(std::move(cleanup)) {}

Subscription::~Subscription() { cancel(); }

Subscription::Subscription(Subscription&& other) noexcept : cleanup_(std::exchange(other.cleanup_, nullptr)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    cancel();
    cleanup_ = std::exchange(other.cleanup_, nullptr);
  }
  return *this;
}

void Subscription::cancel() noexcept {
  // Take the cleanup out first: it may destroy the owner of this subscription,
  // or cancel it again.
  std::function<void()> cleanup = std::exchange(cleanup_, nullptr);
  if (!cleanup) return;
  try {
    cleanup();
  } catch (...) {
    debugPrint(QStringLiteral("Subscription cleanup failed: ") + errorText(std::current_exception()));
  }
}

}  // namespace quorvel::core
