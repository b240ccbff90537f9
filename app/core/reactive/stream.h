#pragma once

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "core/reactive/detail/stream_core.h"
#include "core/reactive/subscription.h"

#include <QCoroTask>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvel::core {

// When debounce() passes the first value of a run: after the quiet time like
// every other, or at once.
enum class DebounceFirst { AfterQuiet, AtOnce };

// A hot stream of values of type T: a copyable handle to a shared source.
//
// Rules every stream here follows:
// - Threads. Streams live on the UI thread. Listening, cancelling and emitting
//   happen there; a producer on another thread must hand its values over to
//   the UI thread first (the database does this itself).
// - Delivery is synchronous: add() on a controller (or a sink) calls the
//   listeners before it returns. A value emitted while another is being
//   delivered (a listener reacting by emitting again) is queued and delivered
//   right after, still inside the outer add(), so every listener sees values in
//   emission order.
// - Listeners may listen and cancel during a delivery, themselves included. A
//   listener that joins during a delivery receives the events emitted after it
//   joined; one that is cancelled receives nothing more.
// - Errors are events: they do not end a stream. A listener without an error
//   callback has the error logged as one line.
// - A listener that throws does not stop the delivery to the others; once the
//   delivery is complete the first exception propagates to the caller of add()
//   (further ones are logged). Through operators it reaches the caller of the
//   add() at the root of the chain; where no caller exists (a timer of
//   debounce or throttle), the clock's rule applies: logged by the system
//   clock, thrown out of FakeClock::advance() in tests.
// - Functions given to operators (map, the combiners, ...) that throw turn into
//   error events of the resulting stream.
// - The end (done) is delivered once to each listener, which then stops being
//   a listener.
// - Sources made by fromSource(), and so every operator, start when the first
//   listener arrives and stop when the last one leaves; a new listener after
//   that starts them again. Operator state (the last value of distinct, the
//   pending value of debounce, ...) belongs to one such run.
// - A default-constructed Stream never emits anything.
template <class T>
class Stream {
 public:
  using value_type = T;
  using DataCallback = std::function<void(const T&)>;
  using ErrorCallback = std::function<void(std::exception_ptr)>;
  using DoneCallback = std::function<void()>;

  Stream() = default;
  explicit Stream(std::shared_ptr<detail::StreamNode<T>> node) : node_(std::move(node)) {}

  // Receives the events emitted from now on until the subscription ends. A
  // listener may receive values before listen() returns (a source that emits
  // as it starts, startWith).
  Subscription listen(DataCallback onData, ErrorCallback onError = {}, DoneCallback onDone = {}) const {
    if (!node_) return {};
    auto listener = std::make_shared<detail::Listener<T>>();
    listener->onData = std::move(onData);
    listener->onError = std::move(onError);
    listener->onDone = std::move(onDone);
    return node_->listen(std::move(listener));
  }

  // A stream whose source `start` is launched with a sink when the first
  // listener arrives; the subscription it returns is cancelled when the last
  // listener leaves or when the source closes the sink.
  static Stream fromSource(std::function<Subscription(Sink<T>)> start) {
    return Stream(std::make_shared<detail::SharedStream<T>>(std::move(start)));
  }

  // Each value converted by f.
  template <class F>
  auto map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F&, const T&>>>;

  // Only the values for which the predicate holds.
  template <class F>
  Stream where(F predicate) const;

  // Drops values equal (operator==) to the one passed on before.
  Stream distinct() const;

  // Passes a value on only after `quiet` without a newer one; the newest wins.
  // Errors pass at once; at the end a pending value is passed on first. With
  // DebounceFirst::AtOnce the first value of a run passes at once (a watched
  // result shown without waiting) and the ones after it are debounced.
  Stream debounce(std::chrono::milliseconds quiet, DebounceFirst first = DebounceFirst::AfterQuiet) const;

  // Passes the first value at once and then at most one value per `window`.
  // With `trailing` (the default), the newest value that arrived during a
  // window is passed on when it ends, so the final state is never lost;
  // without it, values arriving during a window are dropped.
  Stream throttle(std::chrono::milliseconds window, bool trailing = true) const;

  // Gives every new listener `value` first, then what this stream emits.
  Stream startWith(T value) const;

  // Gives a listener that joins while the stream runs its newest value at
  // once, then what follows; for several listeners of one watched result. The
  // remembered value is forgotten when the run stops.
  Stream replayLatest() const;

  // For each value, listens to the stream f(value) instead of the previous one.
  // Ends when this stream and the current inner stream have ended.
  template <class F>
  auto switchMap(F f) const -> typename std::decay_t<std::invoke_result_t<F&, const T&>>;

  // Each value converted by the coroutine f (returning QCoro::Task<U>), one at a
  // time and in arrival order: values arriving during a conversion wait for it.
  // A conversion that fails becomes an error event. When the run stops, the
  // result of a conversion under way is dropped. A listener that throws on a
  // converted value has the error logged: the add() that caused the value may
  // have returned long before.
  template <class F>
  auto asyncMap(F f) const -> Stream<typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type>;

  bool isValid() const { return static_cast<bool>(node_); }

 private:
  std::shared_ptr<detail::StreamNode<T>> node_;
};

namespace detail {

// Forwards errors and the end of an upstream into a sink.
template <class T>
auto forwardError(Sink<T> sink) {
  return [sink](std::exception_ptr error) { sink.addError(std::move(error)); };
}
template <class T>
auto forwardDone(Sink<T> sink) {
  return [sink] { sink.close(); };
}

template <class T>
class StartWithNode final : public StreamNode<T> {
 public:
  StartWithNode(T first, Stream<T> rest) : first_(std::move(first)), rest_(std::move(rest)) {}

  Subscription listen(std::shared_ptr<Listener<T>> listener) override {
    if (listener->onData) listener->onData(first_);
    if (!rest_.isValid()) return {};
    auto rest = rest_.listen(listener->onData, listener->onError, listener->onDone);
    return rest;
  }

 private:
  T first_;
  Stream<T> rest_;
};

template <class T>
class ReplayLatestNode final : public StreamNode<T> {
 public:
  explicit ReplayLatestNode(const Stream<T>& upstream) : latest_(std::make_shared<std::optional<T>>()) {
    shared_ = Stream<T>::fromSource([upstream, latest = latest_](Sink<T> sink) {
      auto source = std::make_shared<Subscription>(upstream.listen(
          [sink, latest](const T& value) {
            *latest = value;
            sink.add(value);
          },
          forwardError(sink), forwardDone(sink)));
      return Subscription([source, latest] {
        source->cancel();
        latest->reset();
      });
    });
  }

  Subscription listen(std::shared_ptr<Listener<T>> listener) override {
    if (*latest_ && listener->onData) {
      const T newest = **latest_;  // a copy: the callback may replace it
      listener->onData(newest);
    }
    return shared_.listen(listener->onData, listener->onError, listener->onDone);
  }

 private:
  std::shared_ptr<std::optional<T>> latest_;
  Stream<T> shared_;
};

template <class T>
struct DebounceState {
  bool first = true;
  std::optional<T> pending;
  TimerHandle timer;
  Subscription upstream;
};

template <class T>
struct ThrottleState {
  bool inWindow = false;
  std::optional<T> trailingValue;
  TimerHandle timer;
  Subscription upstream;
};

template <class T>
void openThrottleWindow(const std::shared_ptr<ThrottleState<T>>& state, Sink<T> sink,
                        std::chrono::milliseconds window) {
  state->inWindow = true;
  std::weak_ptr<ThrottleState<T>> weak = state;
  state->timer = clock().singleShot(window, [weak, sink, window] {
    auto s = weak.lock();
    if (!s) return;
    if (!s->trailingValue) {
      s->inWindow = false;
      return;
    }
    T value = std::move(*s->trailingValue);
    s->trailingValue.reset();
    openThrottleWindow(s, sink, window);
    sink.add(std::move(value));
  });
}

template <class U>
struct SwitchMapState {
  Subscription upstream;
  Subscription inner;
  quint64 innerRun = 0;
  bool innerLive = false;
  bool upstreamDone = false;
};

template <class T>
struct AsyncMapState {
  std::deque<T> waiting;
  bool converting = false;
  bool upstreamDone = false;
  Subscription upstream;
};

template <class T, class U, class F>
FireAndForget drainAsyncMap(std::weak_ptr<AsyncMapState<T>> weak, Sink<U> sink, std::shared_ptr<F> convert) {
  for (;;) {
    std::optional<T> input;
    {
      auto state = weak.lock();
      if (!state) co_return;
      if (state->waiting.empty()) {
        state->converting = false;
        if (state->upstreamDone) sink.close();
        co_return;
      }
      input.emplace(std::move(state->waiting.front()));
      state->waiting.pop_front();
    }  // the state is not kept alive across the conversion
    std::optional<U> output;
    std::exception_ptr failure;
    try {
      output.emplace(co_await (*convert)(*input));
    } catch (...) {
      failure = std::current_exception();
    }
    // Nobody called add() here: a listener failure can only be logged.
    try {
      if (failure) {
        sink.addError(failure);
      } else {
        sink.add(std::move(*output));
      }
    } catch (...) {
      debugPrint(QStringLiteral("Stream listener failed: ") + errorText(std::current_exception()));
    }
  }
}

}  // namespace detail

template <class T>
template <class F>
auto Stream<T>::map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  auto convert = std::make_shared<F>(std::move(f));
  return Stream<U>::fromSource([upstream = *this, convert](Sink<U> sink) {
    return upstream.listen(
        [sink, convert](const T& value) {
          std::optional<U> output;
          try {
            output.emplace(std::invoke(*convert, value));
          } catch (...) {
            sink.addError(std::current_exception());
            return;
          }
          sink.add(std::move(*output));
        },
        detail::forwardError(sink), detail::forwardDone(sink));
  });
}

template <class T>
template <class F>
Stream<T> Stream<T>::where(F predicate) const {
  auto test = std::make_shared<F>(std::move(predicate));
  return fromSource([upstream = *this, test](Sink<T> sink) {
    return upstream.listen(
        [sink, test](const T& value) {
          bool pass = false;
          try {
            pass = std::invoke(*test, value);
          } catch (...) {
            sink.addError(std::current_exception());
            return;
          }
          if (pass) sink.add(value);
        },
        detail::forwardError(sink), detail::forwardDone(sink));
  });
}

template <class T>
Stream<T> Stream<T>::distinct() const {
  return fromSource([upstream = *this](Sink<T> sink) {
    auto last = std::make_shared<std::optional<T>>();
    return upstream.listen(
        [sink, last](const T& value) {
          if (*last && **last == value) return;
          *last = value;
          sink.add(value);
        },
        detail::forwardError(sink), detail::forwardDone(sink));
  });
}

template <class T>
Stream<T> Stream<T>::debounce(std::chrono::milliseconds quiet, DebounceFirst first) const {
  return fromSource([upstream = *this, quiet, first](Sink<T> sink) {
    using State = detail::DebounceState<T>;
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    auto flush = [weak, sink] {
      auto s = weak.lock();
      if (!s || !s->pending) return;
      T value = std::move(*s->pending);
      s->pending.reset();
      sink.add(std::move(value));
    };
    state->upstream = upstream.listen(
        [weak, sink, quiet, first, flush](const T& value) {
          auto s = weak.lock();
          if (!s) return;
          if (s->first) {
            s->first = false;
            if (first == DebounceFirst::AtOnce) {
              sink.add(value);
              return;
            }
          }
          s->pending = value;
          s->timer = clock().singleShot(quiet, flush);
        },
        detail::forwardError(sink),
        [weak, sink, flush] {
          if (auto s = weak.lock()) s->timer.cancel();
          flush();
          sink.close();
        });
    return Subscription([state] {
      state->timer.cancel();
      state->upstream.cancel();
    });
  });
}

template <class T>
Stream<T> Stream<T>::throttle(std::chrono::milliseconds window, bool trailing) const {
  return fromSource([upstream = *this, window, trailing](Sink<T> sink) {
    using State = detail::ThrottleState<T>;
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    state->upstream = upstream.listen(
        [weak, sink, window, trailing](const T& value) {
          auto s = weak.lock();
          if (!s) return;
          if (s->inWindow) {
            if (trailing) s->trailingValue = value;
            return;
          }
          detail::openThrottleWindow(s, sink, window);
          sink.add(value);
        },
        detail::forwardError(sink),
        [weak, sink] {
          if (auto s = weak.lock()) {
            s->timer.cancel();
            if (s->trailingValue) {
              T value = std::move(*s->trailingValue);
              s->trailingValue.reset();
              sink.add(std::move(value));
            }
          }
          sink.close();
        });
    return Subscription([state] {
      state->timer.cancel();
      state->upstream.cancel();
    });
  });
}

template <class T>
Stream<T> Stream<T>::startWith(T value) const {
  return Stream(std::make_shared<detail::StartWithNode<T>>(std::move(value), *this));
}

template <class T>
Stream<T> Stream<T>::replayLatest() const {
  return Stream(std::make_shared<detail::ReplayLatestNode<T>>(*this));
}

template <class T>
template <class F>
auto Stream<T>::switchMap(F f) const -> typename std::decay_t<std::invoke_result_t<F&, const T&>> {
  using Inner = std::decay_t<std::invoke_result_t<F&, const T&>>;
  using U = typename Inner::value_type;
  auto select = std::make_shared<F>(std::move(f));
  return Inner::fromSource([upstream = *this, select](Sink<U> sink) {
    using State = detail::SwitchMapState<U>;
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    state->upstream = upstream.listen(
        [weak, sink, select](const T& value) {
          auto s = weak.lock();
          if (!s) return;
          std::optional<Inner> next;
          try {
            next.emplace(std::invoke(*select, value));
          } catch (...) {
            sink.addError(std::current_exception());
            return;
          }
          s->inner.cancel();
          const quint64 run = ++s->innerRun;
          s->innerLive = true;
          Subscription inner = next->listen([sink](const U& v) { sink.add(v); }, detail::forwardError(sink),
                                            [weak, sink, run] {
                                              auto s = weak.lock();
                                              if (!s || s->innerRun != run) return;
                                              s->innerLive = false;
                                              if (s->upstreamDone) sink.close();
                                            });
          if (s->innerRun == run) s->inner = std::move(inner);
        },
        detail::forwardError(sink),
        [weak, sink] {
          auto s = weak.lock();
          if (!s) return;
          s->upstreamDone = true;
          if (!s->innerLive) sink.close();
        });
    return Subscription([state] {
      state->inner.cancel();
      state->upstream.cancel();
    });
  });
}

template <class T>
template <class F>
auto Stream<T>::asyncMap(F f) const
    -> Stream<typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type> {
  using U = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type;
  auto convert = std::make_shared<F>(std::move(f));
  return Stream<U>::fromSource([upstream = *this, convert](Sink<U> sink) {
    using State = detail::AsyncMapState<T>;
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    state->upstream = upstream.listen(
        [weak, sink, convert](const T& value) {
          auto s = weak.lock();
          if (!s) return;
          s->waiting.push_back(value);
          if (s->converting) return;
          s->converting = true;
          detail::drainAsyncMap<T, U, F>(weak, sink, convert);
        },
        detail::forwardError(sink),
        [weak, sink] {
          auto s = weak.lock();
          if (!s) return;
          s->upstreamDone = true;
          if (!s->converting) sink.close();
        });
    return Subscription([state] { state->upstream.cancel(); });
  });
}

}  // namespace quorvel::core
