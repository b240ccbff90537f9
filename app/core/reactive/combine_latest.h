/*
 * Joins several streams into one that emits a combination of their newest values. The overloads
 * for two to four streams forward to one variadic implementation, while the list version handles a
 * number of streams known only at run time and emits the values themselves. Each run builds its
 * own State, so a restarted stream begins with no remembered values. The subscription returned to
 * the run owns that State, and the input callbacks reach it only through weak pointers.
 */
#pragma once

#include "core/reactive/stream.h"

#include <QList>

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel::core {

namespace detail {

// The combiner is shared by all inputs and by successive runs, so anything a mutable combiner
// stores in itself survives a restart, unlike State.
template <class R, class F, class... Ts>
Stream<R> combineLatestOf(std::shared_ptr<F> combine, std::tuple<Stream<Ts>...> inputs) {
  constexpr std::size_t N = sizeof...(Ts);
  return Stream<R>::fromSource([combine, inputs](Sink<R> sink) {
    struct State {
      std::tuple<std::optional<Ts>...> latest;
      std::array<bool, N> done{};
      std::array<Subscription, N> inputs;
    };
    auto state = std::make_shared<State>();
    // State owns the input subscriptions, which can in turn own the callbacks; a strong pointer
    // captured there would close a reference cycle.
    std::weak_ptr<State> weak = state;

    auto listenTo = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
      using V = std::tuple_element_t<I, std::tuple<Ts...>>;
      state->inputs[I] = std::get<I>(inputs).listen(
          [weak, sink, combine](const V& value) {
            auto s = weak.lock();
            if (!s) return;
            std::get<I>(s->latest) = value;
            // With two inputs, a=1 alone emits nothing, b=5 then gives f(1, 5), and a=2 gives f(2,
            // 5).
            const bool complete = std::apply([](const auto&... v) { return (v.has_value() && ...); }, s->latest);
            if (!complete) return;
            // The optional carries the result out of the try block without R needing a default
            // constructor. The add() stays outside that block so that an exception from a listener
            // is not turned into an error event here.
            std::optional<R> combined;
            try {
              combined.emplace(std::apply([&](const auto&... v) { return std::invoke(*combine, *v...); }, s->latest));
            } catch (...) {
              // The stored values stay, so the next value from any input calls the combiner again.
              sink.addError(std::current_exception());
              return;
            }
            sink.add(std::move(*combined));
          },
          forwardError(sink),
          [weak, sink] {
            auto s = weak.lock();
            if (!s) return;
            s->done[I] = true;
            // If a ends after emitting 3, later values of b are still combined with 3, and the
            // stream closes when b ends too.
            const bool allDone = std::all_of(s->done.begin(), s->done.end(), [](bool d) { return d; });
            // An input that ends without a value means nothing can ever be combined.
            if (allDone || !std::get<I>(s->latest)) sink.close();
          });
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (listenTo(std::integral_constant<std::size_t, I>{}), ...);
    }(std::index_sequence_for<Ts...>{});

    // This capture keeps State alive during the run; without it the weak pointers would expire
    // once the start function returned and the callbacks would do nothing.
    return Subscription([state] {
      for (auto& input : state->inputs) input.cancel();
    });
  });
}

}  // namespace detail

// The combiner applied to the latest value of every input, each time any input
// emits, once all of them have emitted at least once. Errors of the inputs pass
// through. Ends when all inputs have ended, or as soon as one ends without
// ever having emitted.
template <class A, class B, class F>
auto combineLatest(const Stream<A>& a, const Stream<B>& b, F combiner)
    -> Stream<std::decay_t<std::invoke_result_t<F&, const A&, const B&>>> {
  using R = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>;
  return detail::combineLatestOf<R, F, A, B>(std::make_shared<F>(std::move(combiner)), std::make_tuple(a, b));
}

template <class A, class B, class C, class F>
auto combineLatest(const Stream<A>& a, const Stream<B>& b, const Stream<C>& c, F combiner)
    -> Stream<std::decay_t<std::invoke_result_t<F&, const A&, const B&, const C&>>> {
  using R = std::decay_t<std::invoke_result_t<F&, const A&, const B&, const C&>>;
  return detail::combineLatestOf<R, F, A, B, C>(std::make_shared<F>(std::move(combiner)), std::make_tuple(a, b, c));
}

template <class A, class B, class C, class D, class F>
auto combineLatest(const Stream<A>& a, const Stream<B>& b, const Stream<C>& c, const Stream<D>& d, F combiner)
    -> Stream<std::decay_t<std::invoke_result_t<F&, const A&, const B&, const C&, const D&>>> {
  using R = std::decay_t<std::invoke_result_t<F&, const A&, const B&, const C&, const D&>>;
  return detail::combineLatestOf<R, F, A, B, C, D>(std::make_shared<F>(std::move(combiner)),
                                                   std::make_tuple(a, b, c, d));
}

// The latest values of all the streams, in their order, as above. With no
// streams at all it emits one empty list to each run and ends.
template <class T>
Stream<QList<T>> combineLatestList(QList<Stream<T>> streams) {
  return Stream<QList<T>>::fromSource([streams](Sink<QList<T>> sink) {
    if (streams.isEmpty()) {
      sink.add(QList<T>());
      sink.close();
      return Subscription();
    }
    struct State {
      std::vector<std::optional<T>> latest;
      std::vector<bool> done;
      // Running counts of the filled entries in latest and the true ones in done, which spare a
      // scan on each event.
      qsizetype withValue = 0;
      qsizetype ended = 0;
      std::vector<Subscription> inputs;
    };
    auto state = std::make_shared<State>();
    // The vectors get their full size before the first listen(), since an input may call back
    // during it and index into them; their size also serves as the total to reach.
    state->latest.resize(static_cast<std::size_t>(streams.size()));
    state->done.resize(static_cast<std::size_t>(streams.size()));
    state->inputs.resize(static_cast<std::size_t>(streams.size()));
    std::weak_ptr<State> weak = state;
    for (qsizetype i = 0; i < streams.size(); ++i) {
      const auto index = static_cast<std::size_t>(i);
      Subscription input = streams[i].listen(
          [weak, sink, index](const T& value) {
            auto s = weak.lock();
            if (!s) return;
            // Must come before the store, so that only an input's first value counts. With three
            // inputs, values from 0, 0 and 2 leave the count at 2 and nothing is emitted until
            // input 1 has a value.
            if (!s->latest[index]) ++s->withValue;
            s->latest[index] = value;
            if (s->withValue < static_cast<qsizetype>(s->latest.size())) return;
            QList<T> combined;
            combined.reserve(static_cast<qsizetype>(s->latest.size()));
            // The count check above guarantees that each optional is filled. The result follows
            // the order of the streams, not of arrival.
            for (const auto& v : s->latest) combined.append(*v);
            sink.add(std::move(combined));
          },
          detail::forwardError(sink),
          [weak, sink, index] {
            auto s = weak.lock();
            if (!s || s->done[index]) return;
            s->done[index] = true;
            ++s->ended;
            // Closes on the last end, or at once when this input never emitted, since the count
            // could then never reach the total.
            if (s->ended == static_cast<qsizetype>(s->done.size()) || !s->latest[index]) sink.close();
          });
      state->inputs[index] = std::move(input);
    }
    return Subscription([state] {
      for (auto& input : state->inputs) input.cancel();
    });
  });
}

}  // namespace quorvel::core
