#pragma once

#include "core/async/cancelled.h"

#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <memory>
#include <utility>

namespace quorvel::core {

// Lifetimes of coroutines. Every coroutine that nobody awaits belongs to an
// owner, and every wait is on an object: a reply, a controller, a container,
// a clock. When that object goes away, its waiters are woken (never left
// suspended), so the whole chain of frames above them unwinds and is freed:
// - an HTTP client aborts its pending replies when it is destroyed; their
//   awaiters get a RequestError of kind `cancelled`;
// - a controller (dialogs, sheets) wakes whoever waits for one of its views,
//   with Cancelled;
// - a provider container fails every pending future() when it is disposed;
// - a clock wakes every sleep() still waiting on it when it is destroyed.
// Waits on signals go through nextSignal() below, never through a bare
// signal awaiter: those stay suspended for ever when the sender dies, and Qt's
// private signals (QTimer::timeout and the like) cannot be awaited safely at
// all. Delays wait on the project clock (sleep()).

// Waits for the next emission of a signal of `sender`. The coroutine resumes
// from the event loop after the emission (as a queued slot would run) and the
// wait yields true; when the sender is destroyed first (or was already null),
// it resumes at once, inside the destruction, and yields false. A false wait
// must not touch the sender any more. The signal's arguments are not kept.
// UI thread only.
template <class Sender, class Signal>
class [[nodiscard]] SignalWait {
 public:
  SignalWait(Sender* sender, Signal signal) : sender_(sender), signal_(signal) {}
  // Moved only before it is awaited (the compiler may move it into the frame).
  SignalWait(SignalWait&&) noexcept = default;
  SignalWait(const SignalWait&) = delete;
  SignalWait& operator=(const SignalWait&) = delete;
  ~SignalWait() {
    QObject::disconnect(emitted_);
    QObject::disconnect(gone_);
  }

  bool await_ready() const noexcept { return sender_ == nullptr; }

  void await_suspend(std::coroutine_handle<> waiting) {
    waiting_ = waiting;
    // The queued wake-up is addressed to this link, so it dies with the wait.
    link_ = std::make_unique<QObject>();
    emitted_ = QObject::connect(
        sender_, signal_, link_.get(),
        [this] {
          QObject::disconnect(emitted_);
          QMetaObject::invokeMethod(
              link_.get(),
              [this] {
                // The link is handling this very call: it may not be deleted
                // inside it, so it goes once the loop is back.
                link_.release()->deleteLater();
                finish(true);
              },
              Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    gone_ = QObject::connect(sender_, &QObject::destroyed, link_.get(), [this] { finish(false); },
                             Qt::DirectConnection);
  }

  bool await_resume() const noexcept { return alive_; }

 private:
  void finish(bool alive) {
    QObject::disconnect(emitted_);
    QObject::disconnect(gone_);
    alive_ = alive;
    // Resuming may destroy this wait (it lives in the waiting frame): nothing
    // of it is touched afterwards.
    std::exchange(waiting_, {}).resume();
  }

  Sender* sender_;
  Signal signal_;
  std::coroutine_handle<> waiting_;
  std::unique_ptr<QObject> link_;
  QMetaObject::Connection emitted_;
  QMetaObject::Connection gone_;
  bool alive_ = false;
};

template <class Sender, class Signal>
SignalWait<Sender, Signal> nextSignal(Sender* sender, Signal signal) {
  return SignalWait<Sender, Signal>(sender, signal);
}

}  // namespace quorvel::core
