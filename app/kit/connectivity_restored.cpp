/*
 * Watches a stream of connectivity results and calls back on the step from offline to online. The
 * one-time check and the stream both write to a shared Run, which the object owns and the
 * callbacks hold only weakly, so an answer that comes after its destruction is dropped.
 */
#include "kit/connectivity_restored.h"

#include <algorithm>

namespace quorvel {

ConnectivityRestored::ConnectivityRestored(Facility facility, std::function<bool()> guard,
                                           std::function<void()> onRestored)
    : guard_(std::move(guard)), onRestored_(std::move(onRestored)) {
  start(std::move(facility));
}

ConnectivityRestored::ConnectivityRestored(core::Connectivity& connectivity, std::function<bool()> guard,
                                           std::function<void()> onRestored)
    : guard_(std::move(guard)), onRestored_(std::move(onRestored)) {
  Facility facility{
      .check = [&connectivity]() -> QCoro::Task<Result> {
        Result result;
        // Wraps the single result in a list, so none becomes {none} and counts as offline. The
        // connectivity object is held by reference and must outlive the check.
        result.append(co_await connectivity.checkConnectivity());
        co_return result;
      },
      .changes = connectivity.onConnectivityChanged().map([](const core::ConnectivityResult& r) { return Result{r}; }),
  };
  start(std::move(facility));
}

bool ConnectivityRestored::isOffline(const Result& result) {
  // One live entry is enough to be online: {none, wifi} is not offline.
  return std::all_of(result.begin(), result.end(), core::isConnectivityNone);
}

void ConnectivityRestored::start(Facility facility) {
  std::weak_ptr<Run> weakRun = run_;
  if (facility.check) {
    // The check's failure is not handled here: it reaches the top-level guard.
    core::unawaited([](std::function<QCoro::Task<Result>()> check, std::weak_ptr<Run> weak) -> QCoro::Task<void> {
      // The coroutine has its own copy of the check, which keeps the closure alive during the
      // wait.
      const Result answer = co_await check();
      auto run = weak.lock();
      if (!run || run->seen) co_return;
      run->seen = true;
      run->offline = isOffline(answer);
    }(facility.check, weakRun), QStringLiteral("Connectivity: "));
  }
  subscription_ = facility.changes.distinct().listen([this, weakRun](const Result& result) {
    auto run = weakRun.lock();
    if (!run) return;
    const bool offline = isOffline(result);
    if (run->seen && run->offline && !offline) {
      // A missing guard counts as a refusal. A refused return is not kept for later, since the
      // state below turns online anyway.
      if (guard_ && guard_() && onRestored_) onRestored_();
    }
    run->seen = true;
    run->offline = offline;
  });
}

}  // namespace quorvel
