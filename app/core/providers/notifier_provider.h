#pragma once

#include "core/providers/provider_container.h"

#include <functional>
#include <memory>

namespace quorvel::core {

template <class N>
class NotifierProvider;

// A state holder with a synchronous build; its methods change the state.
// Equal states change nothing and reach no listener (unless announced).
template <class S>
class Notifier {
 public:
  using State = S;
  virtual ~Notifier() = default;

  // The first state, computed on creation and again on every rebuild.
  virtual S build() = 0;

  // The current state; fails before the first build.
  const S& state() const {
    if (!element_ || !element_->currentState()) throw StateError("the notifier has no state yet");
    return *element_->currentState();
  }

 protected:
  const Ref& ref() const { return *ref_; }

  // Changes the state. A write that would fall inside a build runs right after it.
  void setState(S next) { write(std::move(next), false); }
  // Changes the state and tells the listeners even when it equals the current
  // one: for states that stand for occurrences (an event) rather than values.
  void announceState(S next) { write(std::move(next), true); }

 private:
  void write(S next, bool evenIfEqual) {
    if (!element_) throw StateError("the notifier is not attached to a provider");
    if (element_->container().isBuilding()) {
      std::weak_ptr<ElementLife> life = element_->life();
      StateElement<S>* element = element_;
      element_->container().defer([life, element, evenIfEqual, next = std::move(next)]() mutable {
        if (auto alive = life.lock(); alive && alive->element) element->setState(std::move(next), evenIfEqual);
      });
      return;
    }
    element_->setState(std::move(next), evenIfEqual);
  }

 private:
  template <class>
  friend class NotifierProvider;
  StateElement<S>* element_ = nullptr;
  std::optional<Ref> ref_;
};

// A provider whose value is the state of a notifier object.
template <class N>
class NotifierProvider final : public ProviderBase {
 public:
  using NotifierType = N;
  using State = typename N::State;
  using ReadType = State;
  using Factory = std::function<std::unique_ptr<N>()>;

  class Element final : public StateElement<State> {
   public:
    Element(ProviderContainer& container, const ProviderBase& identity, Factory factory)
        : StateElement<State>(container, identity), factory_(std::move(factory)) {}

    N& notifierObject() {
      this->ensureBuilt();
      return *notifier_;
    }

   protected:
    void performBuild(const Ref& ref) override {
      try {
        if (!notifier_) notifier_ = factory_();
        notifier_->element_ = this;
        notifier_->ref_.emplace(ref);
        this->setState(notifier_->build());
        this->succeeded();
      } catch (...) {
        this->setError(std::current_exception(), StackTrace::current());
      }
    }

   private:
    Factory factory_;
    std::unique_ptr<N> notifier_;
  };

  NotifierProvider(QString name, Factory factory, ProviderOptions options = {})
      : ProviderBase(std::move(name), options), factory_(std::move(factory)) {}
  explicit NotifierProvider(QString name, ProviderOptions options = {})
      : NotifierProvider(std::move(name), [] { return std::make_unique<N>(); }, options) {}

  std::unique_ptr<ElementBase> createElement(ProviderContainer& container,
                                             const ProviderBase& identity) const override {
    return std::make_unique<Element>(container, identity, factory_);
  }

  Override overrideWith(Factory factory) const {
    return {this, std::make_shared<NotifierProvider>(name(), std::move(factory), options())};
  }

 private:
  Factory factory_;
};

// A notifier whose whole state is one value set from outside: the small state
// providers (flags, counters, sizes) that the shell and features write.
template <class S>
class ValueNotifier : public Notifier<S> {
 public:
  explicit ValueNotifier(S initial = S{}) : initial_(std::move(initial)) {}
  S build() override { return initial_; }
  void set(S value) { this->setState(std::move(value)); }

 private:
  S initial_;
};

template <class S>
using StateProvider = NotifierProvider<ValueNotifier<S>>;

// Declares a state provider with an initial value.
template <class S>
StateProvider<S> stateProvider(QString name, S initial, ProviderOptions options = {}) {
  return StateProvider<S>(
      std::move(name), [initial] { return std::make_unique<ValueNotifier<S>>(initial); }, options);
}

}  // namespace quorvel::core
