#pragma once

#include <functional>

namespace quorvel::core {

// A listener registered on a provider; closing it (or destroying it) stops the
// callbacks and may let the provider be disposed.
class ProviderSubscription {
 public:
  ProviderSubscription() = default;
  explicit ProviderSubscription(std::function<void()> closer) : closer_(std::move(closer)) {}
  ProviderSubscription(ProviderSubscription&& other) noexcept : closer_(std::move(other.closer_)) {
    other.closer_ = nullptr;
  }
  ProviderSubscription& operator=(ProviderSubscription&& other) noexcept {
    if (this != &other) {
      close();
      closer_ = std::move(other.closer_);
      other.closer_ = nullptr;
    }
    return *this;
  }
  ProviderSubscription(const ProviderSubscription&) = delete;
  ProviderSubscription& operator=(const ProviderSubscription&) = delete;
  ~ProviderSubscription() { close(); }

  bool isActive() const { return static_cast<bool>(closer_); }

  void close() {
    if (!closer_) return;
    auto closer = std::move(closer_);
    closer_ = nullptr;
    closer();
  }

 private:
  std::function<void()> closer_;
};

}  // namespace quorvel::core
