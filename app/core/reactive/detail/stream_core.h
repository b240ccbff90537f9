#pragma once

// The machinery behind Stream, StreamController and Sink. Not for direct use.

#include "core/log/log.h"
#include "core/reactive/subscription.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel::core {

template <class T>
class Sink;

namespace detail {

template <class T>
struct Listener {
  std::function<void(const T&)> onData;
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onDone;
  bool live = true;   // false once cancelled or ended
  quint64 since = 0;  // receives events numbered from here on
};

// What a Stream handle points at.
template <class T>
class StreamNode {
 public:
  virtual ~StreamNode() = default;
  virtual Subscription listen(std::shared_ptr<Listener<T>> listener) = 0;
};

// Remembers the first failure of a delivery, logs the others.
class DeliveryFailures {
 public:
  void record(std::exception_ptr error) {
    if (!first_) {
      first_ = std::move(error);
    } else {
      debugPrint(QStringLiteral("Stream listener failed: ") + errorText(error));
    }
  }
  void rethrowIfAny() {
    if (first_) std::rethrow_exception(std::exchange(first_, nullptr));
  }

 private:
  std::exception_ptr first_;
};

// A broadcast core. Either fed by a controller (onListen/onCancel hooks, closed
// for good by close()) or by a source that `start` launches when the first
// listener arrives and whose subscription is dropped when the last one leaves.
//
// Events are numbered. An event emitted while another is being delivered is
// queued and delivered after it, so every listener sees events in emission
// order; a listener only receives events emitted after it started listening.
// Each start of the source is a "run"; events of an earlier run that are still
// queued when a run ends are dropped.
template <class T>
class SharedStream final : public StreamNode<T>, public std::enable_shared_from_this<SharedStream<T>> {
 public:
  using Start = std::function<Subscription(Sink<T>)>;

  explicit SharedStream(Start start = {}) : start_(std::move(start)) {}

  void setHooks(std::function<void()> onListen, std::function<void()> onCancel) {
    onListen_ = std::move(onListen);
    onCancel_ = std::move(onCancel);
  }

  Subscription listen(std::shared_ptr<Listener<T>> listener) override {
    if (closed_) {
      listener->live = false;
      if (listener->onDone) listener->onDone();
      return {};
    }
    listener->since = nextSeq_;
    listeners_.push_back(listener);
    auto self = this->shared_from_this();
    // Made before the source starts, so that a throwing start unwinds it.
    Subscription subscription([self, listener] { self->remove(listener); });
    if (!running_) startRun();
    return subscription;
  }

  bool hasListener() const { return !listeners_.empty(); }
  bool isClosed() const { return closed_; }

  // From a controller.
  void controllerAdd(T value) {
    if (!closed_) push(Payload(std::in_place_index<0>, std::move(value)));
  }
  void controllerAddError(std::exception_ptr error) {
    if (!closed_) push(Payload(std::in_place_index<1>, std::move(error)));
  }
  void controllerClose() {
    if (closed_) return;
    closed_ = true;
    push(Payload(std::in_place_index<2>));
  }

  // From a sink of the run `run`.
  bool sinkIsCurrent(quint64 run) const { return running_ && run == run_ && !ending_; }
  void sinkAdd(quint64 run, T value) {
    if (sinkIsCurrent(run)) push(Payload(std::in_place_index<0>, std::move(value)));
  }
  void sinkAddError(quint64 run, std::exception_ptr error) {
    if (sinkIsCurrent(run)) push(Payload(std::in_place_index<1>, std::move(error)));
  }
  void sinkClose(quint64 run) {
    if (!sinkIsCurrent(run)) return;
    ending_ = true;
    push(Payload(std::in_place_index<2>));
  }

 private:
  struct Done {};
  using Payload = std::variant<T, std::exception_ptr, Done>;
  struct Event {
    quint64 run;
    quint64 seq;
    Payload payload;
  };

  void startRun();
  void stopRun();
  void remove(const std::shared_ptr<Listener<T>>& listener);
  void push(Payload payload);
  void deliver(const Event& event, DeliveryFailures& failures);

  Start start_;
  std::function<void()> onListen_;
  std::function<void()> onCancel_;
  std::vector<std::shared_ptr<Listener<T>>> listeners_;
  std::deque<Event> queue_;
  Subscription source_;
  quint64 run_ = 0;
  quint64 nextSeq_ = 0;
  bool running_ = false;
  bool ending_ = false;
  bool closed_ = false;
  bool delivering_ = false;
};

}  // namespace detail

// The feeding end of a source started by Stream::fromSource. Copyable; it does
// not keep the stream alive. Once the run it belongs to has stopped (the last
// listener left, or close() was called), everything sent through it is
// ignored, so a late callback of a stopped source cannot leak into a new run.
template <class T>
class Sink {
 public:
  Sink() = default;

  void add(T value) const {
    if (auto core = core_.lock()) core->sinkAdd(run_, std::move(value));
  }
  void addError(std::exception_ptr error) const {
    if (auto core = core_.lock()) core->sinkAddError(run_, std::move(error));
  }
  void close() const {
    if (auto core = core_.lock()) core->sinkClose(run_);
  }
  // Whether the run is still listened to (a source may stop early otherwise).
  bool isActive() const {
    auto core = core_.lock();
    return core && core->sinkIsCurrent(run_);
  }

 private:
  friend class detail::SharedStream<T>;
  Sink(std::weak_ptr<detail::SharedStream<T>> core, quint64 run) : core_(std::move(core)), run_(run) {}

  std::weak_ptr<detail::SharedStream<T>> core_;
  quint64 run_ = 0;
};

namespace detail {

template <class T>
void SharedStream<T>::startRun() {
  running_ = true;
  ending_ = false;
  const quint64 run = ++run_;
  if (onListen_) {
    auto hook = onListen_;
    hook();
  }
  if (start_) {
    Subscription source = start_(Sink<T>(this->weak_from_this(), run));
    // The run may have ended while the source started (it closed at once, or
    // its first value made the last listener leave).
    if (running_ && run_ == run) source_ = std::move(source);
  }
}

template <class T>
void SharedStream<T>::stopRun() {
  if (!running_) return;
  running_ = false;
  ++run_;
  Subscription source = std::move(source_);
  source.cancel();
  if (onCancel_) {
    auto hook = onCancel_;
    hook();
  }
}

template <class T>
void SharedStream<T>::remove(const std::shared_ptr<Listener<T>>& listener) {
  if (!listener->live) return;
  listener->live = false;
  auto self = this->shared_from_this();
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  if (listeners_.empty()) stopRun();
}

template <class T>
void SharedStream<T>::push(Payload payload) {
  auto self = this->shared_from_this();
  queue_.push_back(Event{run_, nextSeq_++, std::move(payload)});
  if (delivering_) return;
  delivering_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{delivering_};
  DeliveryFailures failures;
  while (!queue_.empty()) {
    Event event = std::move(queue_.front());
    queue_.pop_front();
    deliver(event, failures);
  }
  failures.rethrowIfAny();
}

template <class T>
void SharedStream<T>::deliver(const Event& event, DeliveryFailures& failures) {
  // A controller's events belong to no run; a source's events die with theirs.
  if (start_ && event.run != run_) return;

  if (event.payload.index() == 2) {
    std::vector<std::shared_ptr<Listener<T>>> ending = std::move(listeners_);
    listeners_.clear();
    try {
      stopRun();
    } catch (...) {
      failures.record(std::current_exception());
    }
    for (const auto& listener : ending) {
      if (!listener->live) continue;
      listener->live = false;
      if (!listener->onDone) continue;
      try {
        listener->onDone();
      } catch (...) {
        failures.record(std::current_exception());
      }
    }
    return;
  }

  // A copy: listeners may come and go during the delivery.
  const std::vector<std::shared_ptr<Listener<T>>> snapshot = listeners_;
  if (const T* value = std::get_if<0>(&event.payload)) {
    for (const auto& listener : snapshot) {
      if (!listener->live || event.seq < listener->since || !listener->onData) continue;
      try {
        listener->onData(*value);
      } catch (...) {
        failures.record(std::current_exception());
      }
    }
    return;
  }

  const std::exception_ptr& error = std::get<1>(event.payload);
  bool unhandled = false;
  for (const auto& listener : snapshot) {
    if (!listener->live || event.seq < listener->since) continue;
    if (!listener->onError) {
      unhandled = true;
      continue;
    }
    try {
      listener->onError(error);
    } catch (...) {
      failures.record(std::current_exception());
    }
  }
  if (unhandled) debugPrint(QStringLiteral("Unhandled stream error: ") + errorText(error));
}

}  // namespace detail
}  // namespace quorvel::core
