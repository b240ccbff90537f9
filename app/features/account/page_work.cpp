/*
 * Starts coroutines nobody waits for and pops the router's stack for the account pages. Each
 * started task is wrapped in a coroutine that catches its exceptions, since no caller is left to
 * receive them.
 */
#include "features/account/page_work.h"

#include "core/async/cancelled.h"
#include "core/async/fire_and_forget.h"
#include "core/http/request_error.h"
#include "features/account/account_page_state.h"

namespace quorvel {

namespace {

// Work cancelled because what it waited on went away (the client closed at
// shut-down, a page's work called off) did not fail.
bool cancelled(const std::exception_ptr& error) {
  // Rethrowing is how the type behind the pointer is found; the pointer must not be null.
  try {
    std::rethrow_exception(error);
  } catch (const core::Cancelled&) {
    return true;
  } catch (const core::RequestError& request) {
    return request.kind() == core::RequestError::Kind::cancelled;
  } catch (...) {
    return false;
  }
}

core::detail::FireAndForget guarded(QCoro::Task<void> task) {
  try {
    // The task is a parameter, so it lives in this coroutine's frame until the wait ends.
    co_await std::move(task);
  } catch (...) {
    if (!cancelled(std::current_exception())) AccountPageState::passToErrorGuard(std::current_exception());
  }
}

core::detail::FireAndForget pushRoute(QPointer<core::StackRouter> router, core::RouteValue route) {
  if (!router) co_return;
  try {
    co_await router->push(std::move(route));
  } catch (...) {
    AccountPageState::passToErrorGuard(std::current_exception());
  }
}

}  // namespace

void runGuarded(QCoro::Task<void> task) { guarded(std::move(task)); }

void pushGuarded(QPointer<core::StackRouter> router, core::RouteValue route) {
  pushRoute(std::move(router), std::move(route));
}

void popUntilNamed(core::StackRouter* router, const QString& name) {
  if (!router) return;
  while (router->top() && router->top()->name() != name) {
    // A refused pop leaves the same route on top, so without the break the loop would never end.
    // If no route has the name, routes are popped as far as the router allows.
    if (!router->pop()) break;
  }
}

}  // namespace quorvel
