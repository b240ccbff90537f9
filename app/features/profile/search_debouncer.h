#pragma once

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <exception>
#include <memory>

#include "core/async/timer_handle.h"

namespace quorvel {

// How a superseded wait of a search field ends.
class SearchCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "search cancelled"; }
};

namespace detail {
// The completer of one debouncer: settles once, completed or cancelled.
class SearchDebounceState : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Pending, Completed, Cancelled };
  Outcome outcome = Outcome::Pending;
  core::TimerHandle timer;

  void settle(Outcome result);

 Q_SIGNALS:
  void settled();
};
}  // namespace detail

// One pending wait of a search field: created, it starts a 500 ms one-shot
// timer (on the application clock) whose expiry completes it; cancelled, it
// stops the timer and fails its waiters with SearchCancelled.
class SearchDebouncer {
 public:
  static constexpr std::chrono::milliseconds kDelay{500};

  // startSearchDebounce
  SearchDebouncer();

  // Completes 500 ms after creation, or fails with SearchCancelled.
  QCoro::Task<void> future() const;
  // True once completed or cancelled.
  bool isCompleted() const;
  // cancelSearchDebounce: only meaningful while not completed.
  void cancel();

 private:
  std::shared_ptr<detail::SearchDebounceState> state_;
};

}  // namespace quorvel
