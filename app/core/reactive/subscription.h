#pragma once

#include <functional>

namespace quorvel::core {

// The right to receive from a stream (or any other source of callbacks), held by
// whoever listens. Move-only: destroying the subscription or calling cancel()
// ends it, so a subscription held as a member ends with its owner. A
// default-constructed subscription is empty.
//
// A subscription can wrap any cleanup: sources started by Stream::fromSource
// return one to say how they stop. The cleanup runs at most once. It must not
// throw; if it does, the error is logged and not passed on, because
// cancellation happens in destructors.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cleanup);
  ~Subscription();

  Subscription(Subscription&& other) noexcept;
  // Cancels the subscription held before taking over the other one.
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void cancel() noexcept;

  // True until cancelled (or moved from); an empty subscription is not active.
  // A stream that has delivered its end leaves its subscriptions active until
  // their owner cancels or drops them, which is then harmless.
  bool isActive() const noexcept { return static_cast<bool>(cleanup_); }
  explicit operator bool() const noexcept { return isActive(); }

 private:
  std::function<void()> cleanup_;
};

}  // namespace quorvel::core
