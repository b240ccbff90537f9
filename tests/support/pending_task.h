#pragma once

#include "core/async/fire_and_forget.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quorvel::testing {

// A task started now and left running on the event loop; the test looks at
// its outcome whenever it likes (waiting with QTest::qWaitFor on done()).
template <typename T>
class PendingTask {
 public:
  explicit PendingTask(QCoro::Task<T>&& task) : state_(std::make_shared<State>()) {
    run(std::move(task), state_);
  }

  bool done() const { return state_->value.has_value() || state_->error != nullptr; }
  const std::optional<T>& value() const { return state_->value; }
  // The failure, rethrown here (nothing when it did not fail).
  void rethrow() const {
    if (state_->error) std::rethrow_exception(state_->error);
  }

 private:
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
  };
  static core::detail::FireAndForget run(QCoro::Task<T> task, std::shared_ptr<State> state) {
    try {
      state->value.emplace(co_await std::move(task));
    } catch (...) {
      state->error = std::current_exception();
    }
  }

  std::shared_ptr<State> state_;
};

}  // namespace quorvel::testing
