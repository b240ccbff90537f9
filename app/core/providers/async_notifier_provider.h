/*
 * Ties a notifier object to an element whose value is loading, data or error. Building the element
 * creates the notifier once, attaches it and starts its asynchronous build(), whose outcome lands
 * in the element's state. The notifier's own later writes go to that same state, so both reach
 * readers the same way.
 */
#pragma once

#include "core/providers/future_provider.h"

#include <functional>
#include <memory>

namespace quorvel::core {

template <class N>
class AsyncNotifierProvider;

// A state holder whose first state comes from an asynchronous build.
template <class S>
class AsyncNotifier {
 public:
  using State = S;
  virtual ~AsyncNotifier() = default;

  virtual QCoro::Task<S> build() = 0;

  // Throws until the element has a state. startAsync sets loading before it calls build(), and a
  // rebuild after data 5 starts as loading that still holds 5.
  const AsyncValue<S>& state() const {
    if (!element_ || !element_->currentState()) throw StateError("the notifier has no state yet");
    return *element_->currentState();
  }

 protected:
  const Ref& ref() const { return *ref_; }

  // A write made while build() is still awaiting is replaced once that build, if still current,
  // delivers its result.
  void setState(AsyncValue<S> next) {
    if (!element_) throw StateError("the notifier is not attached to a provider");
    if (element_->container().isBuilding()) {
      // The deferred write may run after the element is gone, so the raw pointer is used only once
      // the life record confirms it.
      std::weak_ptr<ElementLife> life = element_->life();
      auto* element = element_;
      element_->container().defer([life, element, next = std::move(next)]() mutable {
        if (auto alive = life.lock(); alive && alive->element) element->setState(std::move(next));
      });
      return;
    }
    element_->setState(std::move(next));
  }
  void setData(S value) { setState(AsyncValue<S>::data(std::move(value))); }

 private:
  template <class>
  friend class AsyncNotifierProvider;
  AsyncElement<S>* element_ = nullptr;
  std::optional<Ref> ref_;
};

template <class N>
class AsyncNotifierProvider final : public ProviderBase {
 public:
  using NotifierType = N;
  using State = typename N::State;
  using ReadType = AsyncValue<State>;
  using Factory = std::function<std::unique_ptr<N>()>;

  class Element final : public AsyncElement<State> {
   public:
    Element(ProviderContainer& container, const ProviderBase& identity, Factory factory)
        : AsyncElement<State>(container, identity), factory_(std::move(factory)) {}

    // Builds first, because notifier_ is null until performBuild has run.
    N& notifierObject() {
      this->ensureBuilt();
      return *notifier_;
    }

   protected:
    void performBuild(const Ref& ref) override {
      // Rebuilds keep the same notifier, so its own fields survive; only the Ref is replaced,
      // before build() can use it.
      if (!notifier_) notifier_ = factory_();
      notifier_->element_ = this;
      notifier_->ref_.emplace(ref);
      this->startAsync(ref, [this] { return notifier_->build(); });
    }

   private:
    Factory factory_;
    std::unique_ptr<N> notifier_;
  };

  AsyncNotifierProvider(QString name, Factory factory, ProviderOptions options = {})
      : ProviderBase(std::move(name), options), factory_(std::move(factory)) {}
  explicit AsyncNotifierProvider(QString name, ProviderOptions options = {})
      : AsyncNotifierProvider(std::move(name), [] { return std::make_unique<N>(); }, options) {}

  std::unique_ptr<ElementBase> createElement(ProviderContainer& container,
                                             const ProviderBase& identity) const override {
    return std::make_unique<Element>(container, identity, factory_);
  }

  Override overrideWith(Factory factory) const {
    return {this, std::make_shared<AsyncNotifierProvider>(name(), std::move(factory), options())};
  }

 private:
  Factory factory_;
};

}  // namespace quorvel::core
