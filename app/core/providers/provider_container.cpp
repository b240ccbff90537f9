/*
 * Keeps one element per provider and carries changes between them. A read or listen finds or
 * creates the element, which builds itself on demand and records what it read through watch() as
 * dependencies. A changed value marks the dependents dirty, and those with listeners wait in a
 * queue that flush() works through, normally from the event loop. Disposal is queued the same way
 * and decided again when its turn comes. Refs, retry timers and keep-alive links reach an element
 * through its shared life record, whose pointer is cleared on disposal.
 */
#include "core/providers/provider_container.h"

#include "core/async/signal_wait.h"
#include "core/log/log.h"

#include <QMetaObject>

#include <algorithm>

namespace quorvel::core {

namespace {
constexpr int kMaxRetries = 10;
constexpr int kFirstRetryDelayMs = 200;
constexpr int kLongestRetryDelayMs = 6400;

// An exception_ptr can only be examined by rethrowing it, so the error must not be null. Types
// derived from ProgrammingError match too.
bool isProgrammingError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProgrammingError&) {
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

// ---- ElementBase ----------------------------------------------------------

ElementBase::ElementBase(ProviderContainer& container, const ProviderBase& provider)
    : container_(container), provider_(provider), life_(std::make_shared<ElementLife>()) {
  life_->element = this;
}

ElementBase::~ElementBase() { life_->element = nullptr; }

void ElementBase::ensureBuilt() {
  if (disposed_) throw StateError("provider " + provider_.toString().toStdString() + " was disposed");
  if (building_) {
    throw ProgrammingError("circular dependency: " + provider_.toString().toStdString() +
                           " was read while it was being built");
  }
  if (!built_ || dirty_) rebuild();
}

// The old clean-ups run before the new build registers its own. built_ is set even if the build
// fails, so later reads rethrow the stored error instead of building again each time.
void ElementBase::rebuild() {
  runCleanUps();
  retryTimer_.cancel();
  ++generation_;
  // Cleared before the build, so that an invalidation arriving during it is not lost.
  dirty_ = false;
  built_ = true;
  building_ = true;
  container_.beginBuild();
  const Ref ref(life_, generation_);
  try {
    performBuild(ref);
  } catch (...) {
    building_ = false;
    container_.endBuild();
    throw;
  }
  building_ = false;
  container_.endBuild();
  // The first build is announced only once it has finished; until then afterChange() reports no
  // updates, so observers see the addition before any update.
  if (!announced_) {
    announced_ = true;
    container_.notifyAdded(provider_, container_.observersWantValues() ? stateText() : QString());
  }
}

// Each list is moved to a local first, because a callback may register or close something while
// the loop runs. Leaving the upstreams can run their cancel hooks, and their disposal is only
// queued: a rebuild that watches them again before the flush keeps them.
void ElementBase::runCleanUps() {
  auto subscriptions = std::move(ownSubscriptions_);
  ownSubscriptions_.clear();
  for (auto& close : subscriptions) close();
  auto disposers = std::move(disposers_);
  disposers_.clear();
  for (auto& cleanUp : disposers) cleanUp();
  cancelHooks_.clear();
  resumeHooks_.clear();
  for (ElementBase* upstream : std::as_const(dependencies_)) {
    const int before = upstream->listenerCount();
    upstream->dependents_.remove(this);
    upstream->listenersChanged(before);
    container_.scheduleDisposeCheck(upstream);
  }
  dependencies_.clear();
}

// Does not spread to dependents: they are marked by afterChange() when a new value or error is
// set, so a rebuild that yields an equal value normally stops here. The dirty_ check keeps
// repeated invalidations from queueing the element twice.
void ElementBase::markDirty() {
  if (dirty_ || disposed_) return;
  dirty_ = true;
  if (listenerCount() > 0) container_.scheduleRebuild(this);
  else container_.scheduleDisposeCheck(this);
}

void ElementBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  retryTimer_.cancel();
  // The life record still points here during the clean-ups, so they can use their Ref; it is
  // cleared only afterwards.
  runCleanUps();
  for (ElementBase* dependent : std::as_const(dependents_)) dependent->dependencies_.remove(this);
  dependents_.clear();
  life_->element = nullptr;
  if (announced_) container_.notifyDisposed(provider_);
}

void ElementBase::addDependency(ElementBase* upstream) {
  if (dependencies_.contains(upstream)) return;
  dependencies_.insert(upstream);
  const int before = upstream->listenerCount();
  upstream->dependents_.insert(this);
  upstream->listenersChanged(before);
}

void ElementBase::releaseKeepAlive() {
  if (keepAliveLinks_ > 0) --keepAliveLinks_;
  container_.scheduleDisposeCheck(this);
}

void ElementBase::listenerAdded() {
  const int before = listenerCount();
  ++externalListeners_;
  listenersChanged(before);
}

void ElementBase::listenerRemoved() {
  const int before = listenerCount();
  if (externalListeners_ > 0) --externalListeners_;
  listenersChanged(before);
  container_.scheduleDisposeCheck(this);
}

// Only crossing zero counts: going from 2 listeners to 1 runs nothing, from 1 to 0 the cancel
// hooks, from 0 to 1 the resume hooks. Callers change the count first and pass the old one.
void ElementBase::listenersChanged(int before) {
  if (disposed_ || container_.isDisposing()) return;
  const int now = listenerCount();
  if ((before > 0) == (now > 0)) return;
  // A hook may add hooks or listeners of its own: run the ones there were.
  const std::vector<std::function<void()>> hooks = now == 0 ? cancelHooks_ : resumeHooks_;
  for (const auto& hook : hooks) hook();
}

void ElementBase::afterChange(const std::function<QString()>& previousText,
                              const std::function<QString()>& nextText) {
  // The texts are passed as functions so that they are built only when an observer wants them.
  if (announced_) {
    const bool texts = container_.observersWantValues();
    container_.notifyUpdated(provider_, texts ? previousText() : QString(),
                             texts ? nextText() : QString());
  }
  if (!announced_) return;  // a first build has nobody depending on it yet
  const auto dependents = dependents_;
  // Dependents are only marked here and rebuilt later, so several upstream changes before a flush
  // cost one rebuild.
  for (ElementBase* dependent : dependents) dependent->markDirty();
}

void ElementBase::failed(std::exception_ptr error, const StackTrace& stack) {
  container_.notifyFailed(provider_, error, stack);
  scheduleRetry(error);
}

// The delay doubles from 200 ms: attempt 1 waits 200, attempt 2 waits 400, attempt 6 waits 200 <<
// 5 = 6400, and attempts 7 to 10 stay at that cap. An eleventh is not scheduled.
void ElementBase::scheduleRetry(std::exception_ptr error) {
  if (!provider_.retries() || isProgrammingError(error) || retryAttempts_ >= kMaxRetries) return;
  ++retryAttempts_;
  const int delay =
      std::min(kFirstRetryDelayMs << std::min(retryAttempts_ - 1, 16), kLongestRetryDelayMs);
  // The timer holds the life record weakly, since the element may be gone when it fires.
  std::weak_ptr<ElementLife> life = life_;
  retryTimer_ = clock().singleShot(std::chrono::milliseconds(delay), [life] {
    auto alive = life.lock();
    if (!alive || !alive->element) return;
    ElementBase* element = alive->element;
    // Without listeners or a keep-alive provider the chain of retries ends here, and the error
    // stays until something else causes a rebuild.
    if (element->listenerCount() > 0 || element->provider().keepAlive()) {
      const int attempts = element->retryAttempts_;
      element->rebuild();
      // A rebuild that failed again has scheduled the next attempt already.
      if (element->retryAttempts_ < attempts) element->retryAttempts_ = attempts;
    }
  });
}

// ---- Ref ------------------------------------------------------------------

ElementBase& Ref::element() const {
  if (!life_->element) throw StateError("a Ref was used after its provider was disposed");
  return *life_->element;
}

ProviderContainer& Ref::container() const { return element().container(); }

// During a build the mark is postponed to the event loop, so the running build can finish and its
// result is not outdated at once. The element may be disposed by then, hence the weak life record.
void Ref::invalidateSelf() const {
  ElementBase& self = element();
  if (self.isBuilding()) {
    std::weak_ptr<ElementLife> life = life_;
    self.container().defer([life] {
      if (auto alive = life.lock(); alive && alive->element) alive->element->markDirty();
    });
    return;
  }
  self.markDirty();
}

void Ref::onDispose(std::function<void()> cleanUp) const { element().addDisposer(std::move(cleanUp)); }

void Ref::onCancel(std::function<void()> hook) const { element().addCancelHook(std::move(hook)); }

void Ref::onResume(std::function<void()> hook) const { element().addResumeHook(std::move(hook)); }

bool Ref::hasListeners() const { return element().listenerCount() > 0; }

KeepAliveLink Ref::keepAlive() const {
  ElementBase& self = element();
  self.acquireKeepAlive();
  return KeepAliveLink(life_);
}

// The timer and the clean-up share one link, and whichever comes first releases it; the second
// close() does nothing. Clean-ups also run on a rebuild, so the period ends there unless the new
// build asks again.
void Ref::keepAliveFor(std::chrono::milliseconds duration) const {
  auto link = std::make_shared<KeepAliveLink>(keepAlive());
  auto timer = std::make_shared<TimerHandle>(clock().singleShot(duration, [link] { link->close(); }));
  onDispose([timer, link] {
    timer->cancel();
    link->close();
  });
}

// ---- KeepAliveLink --------------------------------------------------------

KeepAliveLink::KeepAliveLink(std::weak_ptr<ElementLife> life) : life_(std::move(life)) {}

// The source is left empty, so that one acquireKeepAlive() is matched by one release.
KeepAliveLink::KeepAliveLink(KeepAliveLink&& other) noexcept : life_(std::move(other.life_)) {
  other.life_.reset();
}

KeepAliveLink& KeepAliveLink::operator=(KeepAliveLink&& other) noexcept {
  if (this != &other) {
    close();
    life_ = std::move(other.life_);
    other.life_.reset();
  }
  return *this;
}

// The link forgets its element before releasing, which makes a repeated close() harmless to the
// count.
void KeepAliveLink::close() {
  auto alive = life_.lock();
  life_.reset();
  if (alive && alive->element) alive->element->releaseKeepAlive();
}

// ---- ProviderContainer ----------------------------------------------------

ProviderContainer::ProviderContainer(std::vector<std::shared_ptr<ProviderObserver>> observers,
                                     std::vector<Override> overrides, QObject* parent)
    : QObject(parent), observers_(std::move(observers)) {
  // Asked once, here: an observer that changes its answer later is not noticed.
  for (const auto& observer : observers_) wantsValues_ = wantsValues_ || observer->wantsValues();
  // When two overrides name the same target, the later one wins.
  for (auto& entry : overrides) overrides_.insert(entry.target, std::move(entry.replacement));
}

ProviderContainer::~ProviderContainer() {
  destroying_ = true;
  // Fail the pending future() waits before anything they hold goes away.
  std::vector<QPointer<detail::ChangeSignal>> wakers;
  // Deleting one signal can end a wait that deletes others, so QPointers are kept and those
  // already gone read as null.
  for (auto* waker : findChildren<detail::ChangeSignal*>(Qt::FindDirectChildrenOnly)) wakers.emplace_back(waker);
  for (const auto& waker : wakers) delete waker.data();
  // Dispose dependents before what they depend on: repeatedly take elements
  // that nothing watches any more.
  while (!elements_.empty()) {
    // If A watches B, B counts one listener and A is taken first; A's clean-ups then bring B to
    // zero. When outside listeners keep every count above zero, the first element is taken anyway
    // so that the loop ends.
    auto it = std::find_if(elements_.begin(), elements_.end(), [](const auto& entry) {
      return entry.second->listenerCount() == 0;
    });
    if (it == elements_.end()) it = elements_.begin();
    disposeElement(it->first);
  }
}

QCoro::Task<bool> ProviderContainer::nextChange(detail::ChangeSignal* signal) {
  co_return co_await nextSignal(signal, &detail::ChangeSignal::changed);
}

ElementBase* ProviderContainer::find(const ProviderBase& provider) const {
  const auto it = elements_.find(&provider);
  return it == elements_.end() ? nullptr : it->second.get();
}

// Overridden elements are still stored under the original provider's address, which must stay
// valid as long as the element. Creating an element does not build it; ensureBuilt() does.
ElementBase& ProviderContainer::elementFor(const ProviderBase& provider) {
  if (destroying_) throw StateError("the provider container was disposed");
  if (ElementBase* existing = find(provider)) return *existing;
  const auto replacement = overrides_.value(&provider);
  auto element = replacement ? replacement->createElement(*this, provider)
                             : provider.createElement(*this, provider);
  ElementBase& result = *element;
  elements_.emplace(&provider, std::move(element));
  return result;
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  if (ElementBase* element = find(provider)) element->markDirty();
}

void ProviderContainer::scheduleRebuild(ElementBase* element) {
  rebuildQueue_.push_back(&element->provider());
  scheduleFlush();
}

void ProviderContainer::scheduleDisposeCheck(ElementBase* element) {
  if (destroying_ || !element->canBeDisposed()) return;
  disposeQueue_.push_back(&element->provider());
  scheduleFlush();
}

void ProviderContainer::scheduleFlush() {
  // One queued call is enough, and a flush already running picks up new entries itself.
  if (flushScheduled_ || flushing_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

void ProviderContainer::defer(std::function<void()> work) {
  QPointer<ProviderContainer> self(this);
  QMetaObject::invokeMethod(
      this, [self, work = std::move(work)] {
        if (self) work();
      },
      Qt::QueuedConnection);
}

// Rebuilds go first, because they may watch an element that is waiting for disposal. The outer
// loop repeats since disposing an element can queue its upstreams: with A watching B, A goes in
// one round and B in the next.
void ProviderContainer::flush() {
  flushScheduled_ = false;
  if (flushing_) return;
  flushing_ = true;
  while (!rebuildQueue_.empty() || !disposeQueue_.empty()) {
    while (!rebuildQueue_.empty()) {
      // Queues hold provider keys, not elements, so an entry whose element has gone is simply
      // skipped, as is one that a read has already rebuilt.
      const ProviderBase* key = rebuildQueue_.front();
      rebuildQueue_.erase(rebuildQueue_.begin());
      ElementBase* element = find(*key);
      if (!element || !element->isDirty()) continue;
      if (element->listenerCount() > 0) {
        try {
          element->rebuild();
        } catch (...) {
          // The element holds the failure; observers have been told.
        }
      } else if (element->canBeDisposed()) {
        disposeQueue_.push_back(key);
      }
    }
    // Taken out first, because disposeElement() may add to the queue during the loop.
    auto candidates = std::move(disposeQueue_);
    disposeQueue_.clear();
    for (const ProviderBase* key : candidates) {
      ElementBase* element = find(*key);
      if (element && element->canBeDisposed()) disposeElement(key);
    }
  }
  flushing_ = false;
}

void ProviderContainer::disposeElement(const ProviderBase* key) {
  auto it = elements_.find(key);
  if (it == elements_.end()) return;
  // The element leaves the map before its clean-ups run, so a lookup from them cannot find the
  // half-disposed one.
  std::unique_ptr<ElementBase> element = std::move(it->second);
  elements_.erase(it);
  element->dispose();
}

// Once one observer wants values, all of them receive the text.
void ProviderContainer::notifyAdded(const ProviderBase& provider, const QString& value) {
  for (const auto& observer : observers_) observer->didAddProvider(provider, value);
}

void ProviderContainer::notifyUpdated(const ProviderBase& provider, const QString& previous,
                                      const QString& next) {
  for (const auto& observer : observers_) observer->didUpdateProvider(provider, previous, next);
}

void ProviderContainer::notifyDisposed(const ProviderBase& provider) {
  for (const auto& observer : observers_) observer->didDisposeProvider(provider);
}

void ProviderContainer::notifyFailed(const ProviderBase& provider, std::exception_ptr error,
                                     const StackTrace& stack) {
  for (const auto& observer : observers_) observer->providerDidFail(provider, error, stack);
}

}  // namespace quorvel::core
