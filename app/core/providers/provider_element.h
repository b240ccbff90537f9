#pragma once

#include "core/async/clock.h"
#include "core/log/log.h"
#include "core/log/stack_trace.h"
#include "core/providers/provider_base.h"
#include "core/util/display_text.h"
#include "core/util/errors.h"

#include <QSet>

#include <concepts>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel::core {

class ElementBase;
class Ref;

// What a Ref and a subscription know of their element: cleared when the
// element is disposed, so late callers can tell.
struct ElementLife {
  ElementBase* element = nullptr;
};

// One registered listener of an element.
struct ListenerRecord {
  bool active = true;
  std::weak_ptr<ElementLife> life;
};

// The state holder behind one provider inside one container: its current
// value or error, who watches and listens to it, and its clean-ups.
class ElementBase {
 public:
  ElementBase(ProviderContainer& container, const ProviderBase& provider);
  virtual ~ElementBase();

  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  const ProviderBase& provider() const { return provider_; }
  ProviderContainer& container() const { return container_; }
  quint64 generation() const { return generation_; }
  const std::shared_ptr<ElementLife>& life() const { return life_; }
  bool isBuilding() const { return building_; }
  bool isDirty() const { return dirty_; }
  bool isDisposed() const { return disposed_; }

  // Builds on first use and again when something it watched changed.
  void ensureBuilt();
  // Runs the clean-ups and builds again now.
  void rebuild();
  // Marks the value outdated: rebuilt at once when listened to, else on next read.
  void markDirty();
  // Runs the clean-ups and forgets everything; the container drops the element.
  void dispose();

  int listenerCount() const { return static_cast<int>(dependents_.size()) + externalListeners_; }
  bool canBeDisposed() const {
    return !provider_.keepAlive() && keepAliveLinks_ == 0 && listenerCount() == 0;
  }

  // Bookkeeping used by Ref and the container.
  void addDependency(ElementBase* upstream);
  void addDisposer(std::function<void()> disposer) { disposers_.push_back(std::move(disposer)); }
  void addOwnSubscription(std::function<void()> closer) { ownSubscriptions_.push_back(std::move(closer)); }
  void acquireKeepAlive() { ++keepAliveLinks_; }
  void releaseKeepAlive();
  void listenerAdded();
  void listenerRemoved();
  // Called when the last listener or watcher goes away, and when one comes
  // back after that; both are forgotten when the provider is rebuilt or
  // disposed.
  void addCancelHook(std::function<void()> hook) { cancelHooks_.push_back(std::move(hook)); }
  void addResumeHook(std::function<void()> hook) { resumeHooks_.push_back(std::move(hook)); }

  virtual QString stateText() const = 0;

 protected:
  // The kind-specific creation; sets the state or the error.
  virtual void performBuild(const Ref& ref) = 0;

  // Called by the typed element after a change of value or error.
  void afterChange(const std::function<QString()>& previousText,
                   const std::function<QString()>& nextText);
  // Called when the creation failed (synchronously or later).
  void failed(std::exception_ptr error, const StackTrace& stack);
  // Called when a creation succeeded.
  void succeeded() { retryAttempts_ = 0; }

 private:
  void runCleanUps();
  void scheduleRetry(std::exception_ptr error);
  // Runs the cancel or resume hooks when the listener count went from some to
  // none, or from none to some.
  void listenersChanged(int before);

  ProviderContainer& container_;
  const ProviderBase& provider_;
  std::shared_ptr<ElementLife> life_;
  QSet<ElementBase*> dependencies_;
  QSet<ElementBase*> dependents_;
  std::vector<std::function<void()>> disposers_;
  std::vector<std::function<void()>> ownSubscriptions_;
  std::vector<std::function<void()>> cancelHooks_;
  std::vector<std::function<void()>> resumeHooks_;
  int externalListeners_ = 0;
  int keepAliveLinks_ = 0;
  quint64 generation_ = 0;
  bool built_ = false;
  bool dirty_ = false;
  bool building_ = false;
  bool announced_ = false;
  bool disposed_ = false;
  int retryAttempts_ = 0;
  TimerHandle retryTimer_;
};

// An element whose value is of type State (the read type of its provider).
template <class State>
class StateElement : public ElementBase {
 public:
  using ElementBase::ElementBase;
  using Callback = std::function<void(const State* previous, const State& next)>;
  using ErrorCallback = std::function<void(std::exception_ptr error)>;

  // The current value; rethrows the error of a failed creation.
  const State& readState() {
    ensureBuilt();
    if (error_) std::rethrow_exception(error_);
    if (!state_) throw StateError("provider " + provider().toString().toStdString() + " has no value");
    return *state_;
  }
  const std::optional<State>& currentState() const { return state_; }
  std::exception_ptr currentError() const { return error_; }

  // An equal value changes nothing unless `evenIfEqual`.
  void setState(State next, bool evenIfEqual = false) {
    if (!evenIfEqual && !error_ && state_ && sameValue(*state_, next)) return;
    std::optional<State> previous = std::move(state_);
    state_ = std::move(next);
    error_ = nullptr;
    afterChange([&] { return previous ? displayText(*previous) : QStringLiteral("null"); },
                [&] { return displayText(*state_); });
    notifyListeners(previous ? &*previous : nullptr);
  }

  void setError(std::exception_ptr error, const StackTrace& stack) {
    error_ = error;
    afterChange([&] { return state_ ? displayText(*state_) : QStringLiteral("null"); },
                [&] { return QStringLiteral("error: ") + errorText(error); });
    failed(error, stack);
    notifyError(error);
  }

  std::shared_ptr<ListenerRecord> addListener(Callback callback, ErrorCallback onError) {
    auto record = std::make_shared<ListenerRecord>();
    record->life = life();
    listeners_.push_back({record, std::move(callback), std::move(onError)});
    listenerAdded();
    return record;
  }

  void removeListener(const std::shared_ptr<ListenerRecord>& record) {
    if (!record->active) return;
    record->active = false;
    listeners_.remove_if([&](const Entry& e) { return e.record == record; });
    listenerRemoved();
  }

  QString stateText() const override {
    if (error_) return QStringLiteral("error: ") + errorText(error_);
    return state_ ? displayText(*state_) : QStringLiteral("null");
  }

 private:
  struct Entry {
    std::shared_ptr<ListenerRecord> record;
    Callback callback;
    ErrorCallback onError;
  };

  static bool sameValue(const State& a, const State& b) {
    if constexpr (std::equality_comparable<State>) {
      return a == b;
    } else {
      return false;
    }
  }

  void notifyListeners(const State* previous) {
    // Listeners may subscribe or unsubscribe while being called.
    const std::vector<Entry> snapshot(listeners_.begin(), listeners_.end());
    for (const Entry& entry : snapshot) {
      if (entry.record->active && state_) entry.callback(previous, *state_);
    }
  }

  void notifyError(std::exception_ptr error) {
    const std::vector<Entry> snapshot(listeners_.begin(), listeners_.end());
    for (const Entry& entry : snapshot) {
      if (entry.record->active && entry.onError) entry.onError(error);
    }
  }

  std::optional<State> state_;
  std::exception_ptr error_;
  std::list<Entry> listeners_;
};

}  // namespace quorvel::core
