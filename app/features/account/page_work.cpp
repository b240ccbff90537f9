#include "features/account/page_work.h"

#include "core/async/fire_and_forget.h"
#include "features/account/account_page_state.h"

namespace quorvel {

namespace {

core::detail::FireAndForget guarded(QCoro::Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    AccountPageState::passToErrorGuard(std::current_exception());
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
    if (!router->pop()) break;
  }
}

}  // namespace quorvel
