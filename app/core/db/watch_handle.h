/*
 * Holds a shared flag and a callback that together end a watch. Cancelling clears the flag, runs
 * the callback and drops both, so a second cancel does nothing.
 */
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace quorvel::core::db {

// Keeps a watched query registered; cancelling (or destroying) it stops the
// re-runs and drops results still on their way.
class [[nodiscard]] WatchHandle {
 public:
  WatchHandle() = default;
  WatchHandle(std::shared_ptr<std::atomic_bool> alive, std::function<void()> unregister)
      : alive_(std::move(alive)), unregister_(std::move(unregister)) {}
  WatchHandle(WatchHandle&& other) noexcept { *this = std::move(other); }
  WatchHandle& operator=(WatchHandle&& other) noexcept {
    if (this != &other) {
      // The watch held so far ends before its members are overwritten; otherwise it would stay
      // registered with no handle left to cancel it.
      cancel();
      alive_ = std::move(other.alive_);
      unregister_ = std::move(other.unregister_);
    }
    return *this;
  }
  WatchHandle(const WatchHandle&) = delete;
  WatchHandle& operator=(const WatchHandle&) = delete;
  ~WatchHandle() { cancel(); }

  bool isActive() const { return alive_ && *alive_; }

  void cancel() {
    // Cleared before unregistering, so holders of the flag already see the watch as ended while
    // the callback runs.
    if (alive_) *alive_ = false;
    if (unregister_) unregister_();
    unregister_ = nullptr;
    alive_.reset();
  }

 private:
  std::shared_ptr<std::atomic_bool> alive_;
  std::function<void()> unregister_;
};

}  // namespace quorvel::core::db
