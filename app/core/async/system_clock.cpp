/*
 * Runs timers on the Qt event loop through one QObject host that maps Qt timer ids to shared
 * entries. start() arms a Qt timer and records its entry, timerEvent() finds the entry and runs
 * the callback, and stop() kills the timer and drops the entry. The map keeps entries alive while
 * handles refer to them weakly, so a handle that outlives its timer or the clock finds nothing to
 * cancel.
 */
#include "core/async/system_clock.h"

#include "core/log/log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <optional>
#include <unordered_map>

namespace quorvel::core {

namespace detail {

struct SystemTimerEntry {
  SystemTimerHost* host = nullptr;  // cleared when the host goes away
  int timerId = 0;
  bool periodic = false;
  bool active = true;
  // Single shots longer than a Qt timer can hold are run in steps towards this.
  std::optional<QDeadlineTimer> deadline;
  std::shared_ptr<std::function<void()>> callback;
};

namespace {

constexpr qint64 kLongestQtTimer = INT_MAX;

// Clamps before narrowing to int: a negative delay becomes 0, and one above INT_MAX becomes
// INT_MAX, about 24.8 days.
int qtInterval(qint64 ms) { return static_cast<int>(std::clamp<qint64>(ms, 0, kLongestQtTimer)); }

}  // namespace

class SystemTimerHost : public QObject {
 public:
  // Qt delivers timer events in the thread an object lives in, so a host created on another thread
  // is moved to the application's.
  SystemTimerHost() {
    if (auto* app = QCoreApplication::instance(); app && thread() != app->thread()) {
      moveToThread(app->thread());
    }
  }

  ~SystemTimerHost() override {
    // A caller may still hold an entry for a moment after the map is gone; clearing these fields
    // makes its cancel() do nothing.
    for (auto& [id, entry] : entries_) {
      entry->host = nullptr;
      entry->active = false;
    }
  }

  std::shared_ptr<SystemTimerEntry> start(qint64 ms, bool periodic, std::function<void()> callback) {
    Q_ASSERT_X(QThread::currentThread() == thread(), "SystemClock", "timers belong to the UI thread");
    auto entry = std::make_shared<SystemTimerEntry>();
    entry->host = this;
    entry->periodic = periodic;
    entry->callback = std::make_shared<std::function<void()>>(std::move(callback));
    // A 30-day single shot is 2592000000 ms. The first Qt timer runs for 2147483647 ms, and the
    // deadline then leaves about 444516353 ms for a second one.
    if (ms > kLongestQtTimer && !periodic) entry->deadline = QDeadlineTimer(ms, Qt::PreciseTimer);
    entry->timerId = startTimer(qtInterval(ms), Qt::PreciseTimer);
    entries_[entry->timerId] = entry;
    return entry;
  }

  void stop(SystemTimerEntry& entry) {
    entry.active = false;
    killTimer(entry.timerId);
    // The id must leave the map together with its timer, since Qt may give the same id to a later
    // timer.
    entries_.erase(entry.timerId);
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const auto found = entries_.find(event->timerId());
    if (found == entries_.end()) return;
    // Copies the pointer, because erasing the map's reference below could otherwise free the entry
    // while it is in use.
    const std::shared_ptr<SystemTimerEntry> entry = found->second;
    if (entry->deadline && !entry->deadline->hasExpired()) {
      // A long single shot: re-arm for what is left.
      entries_.erase(found);
      killTimer(entry->timerId);
      entry->timerId = startTimer(qtInterval(entry->deadline->remainingTime()), Qt::PreciseTimer);
      entries_[entry->timerId] = entry;
      return;
    }
    // Stopped before the callback runs: Qt timers repeat until killed, and the handle must already
    // read as inactive inside the callback.
    if (!entry->periodic) stop(*entry);
    // The callback may cancel this or any other timer, or destroy the handle.
    const std::shared_ptr<std::function<void()>> callback = entry->callback;
    try {
      (*callback)();
    } catch (...) {
      debugPrint(QStringLiteral("Timer callback failed: ") + errorText(std::current_exception()));
    }
  }

 private:
  std::unordered_map<int, std::shared_ptr<SystemTimerEntry>> entries_;
};

namespace {

class SystemTimerControl : public TimerControl {
 public:
  explicit SystemTimerControl(std::weak_ptr<SystemTimerEntry> entry) : entry_(std::move(entry)) {}

  void cancel() override {
    if (auto entry = entry_.lock(); entry && entry->active && entry->host) entry->host->stop(*entry);
  }

  bool isActive() const override {
    auto entry = entry_.lock();
    return entry && entry->active && entry->host;
  }

 private:
  std::weak_ptr<SystemTimerEntry> entry_;
};

}  // namespace

}  // namespace detail

SystemClock::SystemClock() : host_(std::make_unique<detail::SystemTimerHost>()) {}

SystemClock::~SystemClock() = default;

QDateTime SystemClock::now() { return QDateTime::currentDateTimeUtc(); }

TimerHandle SystemClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  auto entry = host_->start(delay.count(), false, std::move(callback));
  return TimerHandle(std::make_shared<detail::SystemTimerControl>(entry));
}

TimerHandle SystemClock::periodic(std::chrono::milliseconds interval, std::function<void()> callback) {
  auto entry = host_->start(interval.count(), true, std::move(callback));
  return TimerHandle(std::make_shared<detail::SystemTimerControl>(entry));
}

}  // namespace quorvel::core
