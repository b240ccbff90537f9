#pragma once

#include "core/async/background_errors.h"
#include "core/async/cancelled.h"
#include "core/async/fire_and_forget.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <utility>

namespace quorvel::core {

namespace detail {
template <class T>
FireAndForget runUnawaited(QCoro::Task<T> task, QString prefix) {
  try {
    co_await task;
  } catch (const Cancelled&) {
    // Its owner went away: nothing failed.
  } catch (...) {
    reportBackgroundError(std::current_exception(), prefix);
  }
}
}  // namespace detail

// Runs background work that nobody awaits. The task is kept alive until it
// ends; its result is dropped. If it fails, exactly one line is logged:
// `prefix` followed by the error's text (so pass the component's prefix with
// its separator, e.g. "Sync: "), and the application's error guard gets the
// error (see background_errors.h). Nothing reaches a screen. Work cancelled
// because what it waited on went away (Cancelled) logs nothing.
//
// A task that already finished (QCoro tasks run eagerly up to their first
// suspension) is reported at once, inside this call.
inline void unawaited(QCoro::Task<void> task, QString prefix) {
  detail::runUnawaited<void>(std::move(task), std::move(prefix));
}

template <class T>
void unawaited(QCoro::Task<T> task, QString prefix) {
  detail::runUnawaited<T>(std::move(task), std::move(prefix));
}

}  // namespace quorvel::core
