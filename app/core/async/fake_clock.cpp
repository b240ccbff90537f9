/*
 * Simulates time as a millisecond counter added to a base wall time, with pending timers kept in a
 * map by id. Scheduling adds an entry to the shared state and returns a handle whose control holds
 * only the id and a weak pointer to that state. advance() repeatedly picks the earliest due entry,
 * moves the counter to it and runs its callback, until nothing more falls due within the step.
 */
#include "core/async/fake_clock.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace quorvel::core {

namespace detail {

struct FakeTimer {
  qint64 due = 0;
  qint64 interval = 0;
  bool periodic = false;
  quint64 order = 0;  // scheduling order, the tie-break between equal due times
  // Shared so that advance() can keep the callable alive while it runs, even if the callback
  // cancels its own timer and the entry is erased.
  std::shared_ptr<std::function<void()>> callback;
};

}  // namespace detail

using detail::FakeTimer;

struct FakeClock::State {
  QDateTime wallBase;  // wall time at elapsed 0
  qint64 elapsed = 0;
  quint64 nextId = 0;
  quint64 nextOrder = 0;
  bool advancing = false;
  std::map<quint64, FakeTimer> timers;  // by the id its handle knows

  quint64 schedule(qint64 delay, bool periodic, std::function<void()> callback) {
    FakeTimer timer;
    timer.periodic = periodic;
    // A periodic timer of zero interval would fire forever within one step.
    timer.interval = periodic ? std::max<qint64>(delay, 1) : std::max<qint64>(delay, 0);
    // Due times count in elapsed milliseconds, not wall time: at elapsed 500 a delay of 200 gives
    // 700, and setNow() does not disturb that.
    timer.due = elapsed + timer.interval;
    timer.order = nextOrder++;
    timer.callback = std::make_shared<std::function<void()>>(std::move(callback));
    const quint64 id = nextId++;
    timers.emplace(id, std::move(timer));
    return id;
  }
};

namespace {

class FakeTimerControl : public detail::TimerControl {
 public:
  FakeTimerControl(std::weak_ptr<FakeClock::State> state, quint64 key) : state_(std::move(state)), key_(key) {}

  void cancel() override {
    if (auto state = state_.lock()) {
      // Move the entry out before it dies: destroying the callback may cancel
      // other timers of this clock.
      auto found = state->timers.find(key_);
      // The timer has already fired or been cancelled. Ids come from a rising counter, so a late
      // cancel does not hit a newer timer.
      if (found == state->timers.end()) return;
      FakeTimer dropped = std::move(found->second);
      state->timers.erase(found);
    }
  }

  bool isActive() const override {
    auto state = state_.lock();
    return state && state->timers.count(key_) != 0;
  }

 private:
  std::weak_ptr<FakeClock::State> state_;
  quint64 key_;
};

}  // namespace

FakeClock::FakeClock(QDateTime start) : state_(std::make_shared<State>()) { state_->wallBase = std::move(start); }

FakeClock::~FakeClock() = default;

QDateTime FakeClock::now() { return state_->wallBase.addMSecs(state_->elapsed); }

TimerHandle FakeClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  const quint64 key = state_->schedule(delay.count(), false, std::move(callback));
  return TimerHandle(std::make_shared<FakeTimerControl>(state_, key));
}

TimerHandle FakeClock::periodic(std::chrono::milliseconds interval, std::function<void()> callback) {
  const quint64 key = state_->schedule(interval.count(), true, std::move(callback));
  return TimerHandle(std::make_shared<FakeTimerControl>(state_, key));
}

void FakeClock::advance(std::chrono::milliseconds step) {
  // Holds the state for the whole call, so the loop stays valid even if a callback destroys this
  // clock.
  const std::shared_ptr<State> state = state_;
  if (state->advancing) throw std::logic_error("FakeClock::advance called from a timer callback");
  if (step.count() < 0) throw std::invalid_argument("FakeClock::advance with a negative step");
  state->advancing = true;
  // Clears the flag on every exit, including a throwing callback; otherwise later calls to
  // advance() would be refused.
  struct Reset {
    State& s;
    ~Reset() { s.advancing = false; }
  } reset{*state};

  const qint64 target = state->elapsed + step.count();
  // Searches afresh each round, because a callback may add or cancel timers. For example, a step
  // of 100 from 0 with a periodic timer of 40 fires at 40 and 80; the next due time, 120, lies
  // past the target, so the loop ends and elapsed becomes 100.
  for (;;) {
    auto next = state->timers.end();
    for (auto it = state->timers.begin(); it != state->timers.end(); ++it) {
      const FakeTimer& t = it->second;
      if (t.due > target) continue;
      if (next == state->timers.end() || t.due < next->second.due ||
          (t.due == next->second.due && t.order < next->second.order)) {
        next = it;
      }
    }
    if (next == state->timers.end()) break;

    state->elapsed = std::max(state->elapsed, next->second.due);
    std::shared_ptr<std::function<void()>> callback = next->second.callback;
    if (next->second.periodic) {
      // Next round, behind timers already waiting for the same instant.
      next->second.due += next->second.interval;
      next->second.order = state->nextOrder++;
    } else {
      FakeTimer fired = std::move(next->second);
      state->timers.erase(next);
    }
    (*callback)();
  }
  state->elapsed = target;
}

// Shifts the base so that base plus elapsed equals the new time: with 5000 ms elapsed, the base
// becomes wallTime minus 5000 ms.
void FakeClock::setNow(const QDateTime& wallTime) { state_->wallBase = wallTime.addMSecs(-state_->elapsed); }

int FakeClock::pendingTimers() const { return static_cast<int>(state_->timers.size()); }

std::optional<std::chrono::milliseconds> FakeClock::nextTimerDueIn() const {
  std::optional<qint64> earliest;
  for (const auto& [key, timer] : state_->timers) {
    if (!earliest || timer.due < *earliest) earliest = timer.due;
  }
  if (!earliest) return std::nullopt;
  return std::chrono::milliseconds(std::max<qint64>(*earliest - state_->elapsed, 0));
}

}  // namespace quorvel::core
