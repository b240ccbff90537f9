#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvel::testing {

// Runs a task to its end on the event loop and returns its value or rethrows
// its failure here. QCoro::waitFor alone never returns when the task throws,
// so the failure is caught inside a wrapping task first.
template <typename T>
T resultOf(QCoro::Task<T>&& task) {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct Outcome {
    std::optional<Stored> value;
    std::exception_ptr error;
  };
  auto guarded = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome> {
    Outcome outcome;
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(inner);
        outcome.value.emplace();
      } else {
        outcome.value.emplace(co_await std::move(inner));
      }
    } catch (...) {
      outcome.error = std::current_exception();
    }
    co_return outcome;
  };
  auto wrapper = guarded(std::move(task));
  Outcome outcome = QCoro::waitFor(wrapper);
  if (outcome.error) std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

}  // namespace quorvel::testing
