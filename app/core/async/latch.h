#pragma once

#include "core/async/signal_wait.h"

#include <QCoroTask>
#include <QObject>

namespace quorvel::core {

// A gate that coroutines wait on until it opens; it stays open. Opening wakes
// the waiters from the event loop. A latch destroyed before its waiters ran
// wakes them at once with Cancelled, so whoever owns the latch (a timer, a
// listener, a state object) owns the waits on it. UI thread only.
class Latch : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void open() {
    if (open_) return;
    open_ = true;
    Q_EMIT opened();
  }
  bool isOpen() const { return open_; }

  // Completes once the latch is open (at once when it already is).
  QCoro::Task<void> wait() {
    if (open_) co_return;
    // A false wait means this latch is gone: nothing of it is touched. (The
    // result is stored first: g++ 12 mishandles the awaiter of a co_await
    // written inside a condition.)
    const bool alive = co_await nextSignal(this, &Latch::opened);
    if (!alive) throw Cancelled("the awaited latch was destroyed");
  }

 Q_SIGNALS:
  void opened();

 private:
  bool open_ = false;
};

}  // namespace quorvel::core
