#pragma once

#include "core/providers/provider_element.h"

#include <chrono>
#include <functional>
#include <memory>

namespace quorvel::core {

class ProviderContainer;

// Holds a provider alive until closed (or destroyed).
class KeepAliveLink {
 public:
  KeepAliveLink() = default;
  explicit KeepAliveLink(std::weak_ptr<ElementLife> life);
  KeepAliveLink(KeepAliveLink&& other) noexcept;
  KeepAliveLink& operator=(KeepAliveLink&& other) noexcept;
  KeepAliveLink(const KeepAliveLink&) = delete;
  KeepAliveLink& operator=(const KeepAliveLink&) = delete;
  ~KeepAliveLink() { close(); }

  void close();

 private:
  std::weak_ptr<ElementLife> life_;
};

// What a provider's creation uses to reach other providers. A Ref is a cheap
// handle: copies may outlive the build (asynchronous creations keep one across
// their awaits) and tell through mounted() whether their build is still the
// current one.
class Ref {
 public:
  Ref(std::shared_ptr<ElementLife> life, quint64 generation)
      : life_(std::move(life)), generation_(generation) {}

  // True while the element lives and has not been rebuilt since this build.
  bool mounted() const {
    return life_->element && life_->element->generation() == generation_;
  }

  // Reads a provider and rebuilds this one whenever it changes.
  template <class P>
  auto watch(const P& provider) const -> typename P::ReadType;

  // Reads a provider without subscribing.
  template <class P>
  auto read(const P& provider) const -> typename P::ReadType;

  // Calls back on every change of a provider for as long as this build lives.
  template <class P, class F>
  void listen(const P& provider, F&& callback, bool fireImmediately = false) const;

  // The notifier object of a notifier provider.
  template <class P>
  auto notifier(const P& provider) const -> typename P::NotifierType&;

  template <class P>
  void invalidate(const P& provider) const;
  void invalidateSelf() const;

  // Registers a clean-up run when this provider is rebuilt or disposed.
  void onDispose(std::function<void()> cleanUp) const;
  // Registers a call for when the last listener or watcher of this provider
  // goes away (onCancel) and for when one comes while there was none, the
  // first one after the build included (onResume), for as long as this build
  // lives.
  void onCancel(std::function<void()> hook) const;
  void onResume(std::function<void()> hook) const;
  // Someone listens to or watches this provider now.
  bool hasListeners() const;

  // Keeps this provider alive while the link is open.
  KeepAliveLink keepAlive() const;
  // Keeps this provider alive for the given time after this build.
  void keepAliveFor(std::chrono::milliseconds duration) const;

  ProviderContainer& container() const;

 private:
  ElementBase& element() const;

  std::shared_ptr<ElementLife> life_;
  quint64 generation_;
};

}  // namespace quorvel::core
