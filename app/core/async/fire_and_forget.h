#pragma once

#include "core/async/background_errors.h"
#include "core/async/cancelled.h"

#include <coroutine>
#include <exception>

namespace quorvel::core::detail {

// The return type of a coroutine that nobody awaits and that owns itself: it
// starts at once, keeps its frame alive across every suspension and frees it
// when it ends. (A QCoro::Task dropped before it finishes also runs on, but
// whatever it throws is kept in its promise and never seen.) Exceptions that
// escape the body go to reportBackgroundError(); bodies that must report failures
// their own way catch them themselves.
struct FireAndForget {
  struct promise_type {
    FireAndForget get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {
      try {
        throw;
      } catch (const Cancelled&) {
        return;  // its owner went away: nothing failed
      } catch (...) {
      }
      reportBackgroundError(std::current_exception(), QStringLiteral("Unhandled error in background work: "));
    }
  };
};

}  // namespace quorvel::core::detail
