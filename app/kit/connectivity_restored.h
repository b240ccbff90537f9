#pragma once

#include "core/async/unawaited.h"
#include "core/net/connectivity.h"
#include "core/reactive/subscription.h"

#include <QList>

#include <functional>
#include <memory>

namespace quorvel {

// useConnectivityRestored for a page's state object: calls onRestored (when
// the guard agrees) each time the network comes back after having been lost
// while the page was shown. The first state comes from a one-time check, or
// from a change that arrives before the check has answered (the later answer
// is then ignored). Equal results in a row count as one. A result means
// offline when it is empty or every entry is none.
class ConnectivityRestored {
 public:
  using Result = QList<core::ConnectivityResult>;

  // The facility as the platform offers it: a check and a stream of changes,
  // each a list of the connection types in use.
  struct Facility {
    std::function<QCoro::Task<Result>()> check;
    core::Stream<Result> changes;
  };

  ConnectivityRestored(Facility facility, std::function<bool()> guard, std::function<void()> onRestored);
  // A facility that reports one connection type at a time.
  ConnectivityRestored(core::Connectivity& connectivity, std::function<bool()> guard,
                       std::function<void()> onRestored);

  static bool isOffline(const Result& result);

 private:
  struct Run {
    bool seen = false;
    bool offline = false;
  };

  void start(Facility facility);

  std::function<bool()> guard_;
  std::function<void()> onRestored_;
  std::shared_ptr<Run> run_ = std::make_shared<Run>();
  core::Subscription subscription_;
};

}  // namespace quorvel
