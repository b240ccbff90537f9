#pragma once

#include "core/async/cancelled.h"
#include "core/providers/provider_base.h"
#include "core/providers/provider_element.h"
#include "core/providers/provider_observer.h"
#include "core/providers/provider_subscription.h"
#include "core/providers/ref.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace quorvel::core {

namespace detail {
// Wakes coroutines that wait for a provider's next change.
class ChangeSignal : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 Q_SIGNALS:
  void changed();
};
}  // namespace detail

// The one app-wide container of shared state. It creates a provider's state
// on first read, rebuilds it when something it watches changes, and disposes
// it when nothing listens any more (unless it is kept alive). UI thread only.
class ProviderContainer : public QObject {
  Q_OBJECT

 public:
  explicit ProviderContainer(std::vector<std::shared_ptr<ProviderObserver>> observers = {},
                             std::vector<Override> overrides = {}, QObject* parent = nullptr);
  ~ProviderContainer() override;

  // True from the start of the container's destruction: clean-ups running then
  // are the last, not a rebuild.
  bool isDisposing() const { return destroying_; }

  // The current value, creating the provider when needed. A provider that
  // nothing listens to is disposed again once the event loop runs.
  template <class P>
  auto read(const P& provider) -> typename P::ReadType {
    auto& element = elementOf(provider);
    scheduleDisposeCheck(&element);
    return element.readState();
  }

  // Calls back (previous or null, next) on every change; keeps the provider alive.
  template <class P, class F>
  [[nodiscard]] ProviderSubscription listen(const P& provider, F&& callback,
                                            bool fireImmediately = false) {
    return listenFrom(nullptr, provider, std::forward<F>(callback), fireImmediately);
  }

  // The notifier object of a notifier provider.
  template <class P>
  auto notifier(const P& provider) -> typename P::NotifierType& {
    auto& element = elementOf(provider);
    element.ensureBuilt();
    scheduleDisposeCheck(&element);
    return element.notifierObject();
  }

  // Marks the provider outdated: rebuilt at once when listened to, otherwise
  // on its next read (or disposed, when nothing keeps it).
  void invalidate(const ProviderBase& provider);

  // Invalidates and reads again.
  template <class P>
  auto refresh(const P& provider) -> typename P::ReadType {
    invalidate(provider);
    return read(provider);
  }

  // Waits for the data of an asynchronous provider, keeping it alive meanwhile;
  // rethrows its error. Throws Cancelled when the container is disposed first.
  template <class P>
  auto future(const P& provider) -> QCoro::Task<typename P::ReadType::ValueType>;

  // Invalidates an asynchronous provider and waits for its new data.
  template <class P>
  auto refreshAndAwait(const P& provider) -> QCoro::Task<typename P::ReadType::ValueType> {
    invalidate(provider);
    return future(provider);
  }

  bool exists(const ProviderBase& provider) const { return elements_.count(&provider) > 0; }

  // Runs the pending rebuilds and disposals now.
  void flush();

  bool isBuilding() const { return buildDepth_ > 0; }

  // Runs a state write after the current build, as soon as the loop is free.
  void defer(std::function<void()> work);

  // Used by elements.
  ElementBase* find(const ProviderBase& provider) const;
  void scheduleRebuild(ElementBase* element);
  void scheduleDisposeCheck(ElementBase* element);
  void beginBuild() { ++buildDepth_; }
  void endBuild() { --buildDepth_; }
  bool observersWantValues() const { return wantsValues_; }
  void notifyAdded(const ProviderBase& provider, const QString& value);
  void notifyUpdated(const ProviderBase& provider, const QString& previous, const QString& next);
  void notifyDisposed(const ProviderBase& provider);
  void notifyFailed(const ProviderBase& provider, std::exception_ptr error, const StackTrace& stack);

  template <class P>
  typename P::Element& elementOf(const P& provider) {
    return static_cast<typename P::Element&>(elementFor(provider));
  }

  template <class P, class F>
  ProviderSubscription listenFrom(ElementBase* owner, const P& provider, F&& callback,
                                  bool fireImmediately);

 private:
  ElementBase& elementFor(const ProviderBase& provider);
  void scheduleFlush();
  void disposeElement(const ProviderBase* key);
  // The next emission of a future()'s wake-up: false when it was destroyed.
  static QCoro::Task<bool> nextChange(detail::ChangeSignal* signal);

  std::unordered_map<const ProviderBase*, std::unique_ptr<ElementBase>> elements_;
  QHash<const ProviderBase*, std::shared_ptr<const ProviderBase>> overrides_;
  std::vector<std::shared_ptr<ProviderObserver>> observers_;
  std::vector<const ProviderBase*> rebuildQueue_;
  std::vector<const ProviderBase*> disposeQueue_;
  bool wantsValues_ = false;
  bool flushScheduled_ = false;
  bool flushing_ = false;
  bool destroying_ = false;
  int buildDepth_ = 0;
};

// ---- template definitions -------------------------------------------------

template <class P, class F>
ProviderSubscription ProviderContainer::listenFrom(ElementBase* owner, const P& provider,
                                                   F&& callback, bool fireImmediately) {
  (void)owner;  // the owner closes the subscription itself when rebuilt
  using State = typename P::ReadType;
  auto& element = elementOf(provider);
  element.ensureBuilt();
  auto cb = std::function<void(const State*, const State&)>(std::forward<F>(callback));
  auto record = element.addListener(cb, nullptr);
  if (fireImmediately && element.currentState() && !element.currentError()) {
    cb(nullptr, *element.currentState());
  }
  std::weak_ptr<ElementLife> life = element.life();
  QPointer<ProviderContainer> self(this);
  return ProviderSubscription([self, life, record] {
    if (!self) return;
    if (auto alive = life.lock(); alive && alive->element) {
      static_cast<typename P::Element*>(alive->element)->removeListener(record);
    }
  });
}

template <class P>
auto ProviderContainer::future(const P& provider) -> QCoro::Task<typename P::ReadType::ValueType> {
  using State = typename P::ReadType;
  // The wake-up belongs to the container, which destroys it first thing when
  // it is disposed: the wait then ends with Cancelled.
  const QPointer<detail::ChangeSignal> signal = new detail::ChangeSignal(this);
  const auto dropSignal = qScopeGuard([signal] { delete signal.data(); });
  auto subscription = listen(provider, [signal](const State*, const State&) {
    if (signal) Q_EMIT signal->changed();
  });
  while (true) {
    const State state = elementOf(provider).readState();
    if (state.hasError()) std::rethrow_exception(state.error());
    if (!state.isLoading() && state.hasValue()) co_return state.value();
    if (!co_await nextChange(signal.data())) throw Cancelled("the provider container was disposed");
  }
}

template <class P>
auto Ref::watch(const P& provider) const -> typename P::ReadType {
  ElementBase& self = element();
  auto& upstream = self.container().elementOf(provider);
  if (&upstream == &self) throw ProgrammingError("a provider cannot watch itself");
  // The dependency is recorded after the read (so that the upstream's first
  // build does not mark this build outdated) and also when the read fails (so
  // that a recovered upstream rebuilds this one).
  try {
    auto value = upstream.readState();
    if (mounted()) self.addDependency(&upstream);
    return value;
  } catch (...) {
    if (mounted() && !upstream.isDisposed()) self.addDependency(&upstream);
    throw;
  }
}

template <class P>
auto Ref::read(const P& provider) const -> typename P::ReadType {
  return element().container().read(provider);
}

template <class P, class F>
void Ref::listen(const P& provider, F&& callback, bool fireImmediately) const {
  ElementBase& self = element();
  auto subscription = std::make_shared<ProviderSubscription>(self.container().listenFrom(
      &self, provider, std::forward<F>(callback), fireImmediately));
  self.addOwnSubscription([subscription] { subscription->close(); });
}

template <class P>
auto Ref::notifier(const P& provider) const -> typename P::NotifierType& {
  return element().container().notifier(provider);
}

template <class P>
void Ref::invalidate(const P& provider) const {
  element().container().invalidate(provider);
}

}  // namespace quorvel::core
