#pragma once

#include "core/async/timer_handle.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// The time left of a disappearing message, in its largest whole unit.
enum class MessagingCountdownUnit { minutes, hours, days };
struct MessagingCountdownRemaining {
  qint64 value = 0;
  MessagingCountdownUnit unit = MessagingCountdownUnit::minutes;
  bool operator==(const MessagingCountdownRemaining&) const = default;
};

// None without an end or once it has passed; more than 23 whole hours count
// in days, less than one hour in minutes (at least 1), else in hours.
std::optional<MessagingCountdownRemaining> countdownRemainingUntil(const std::optional<QDateTime>& end,
                                                                   const QDateTime& now);
// "2d", "1h", "59m" in the current language.
QString countdownShortLabel(const MessagingCountdownRemaining& remaining);
// "2 days", "1 hour", "1 minute".
QString countdownRemainingLabel(const MessagingCountdownRemaining& remaining);
QString countdownRemainingSemantics(const MessagingCountdownRemaining& remaining);

// The stopwatch badge of the conversation views. With an `end` it is the
// time left of one message ("1h"), kept current every minute while it is
// counted in minutes and by nothing otherwise; without one, a thread's
// `countdown` of 1 second or more shows the stopwatch alone.
class MessagingCountdownBadgeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QDateTime end READ end WRITE setEnd NOTIFY endChanged)
  Q_PROPERTY(qint64 countdown READ countdown WRITE setCountdown NOTIFY changed)
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)
  Q_PROPERTY(QString semantics READ semantics NOTIFY changed)
  // The minute refresh runs.
  Q_PROPERTY(bool ticking READ ticking NOTIFY changed)

 public:
  explicit MessagingCountdownBadgeState(QObject* parent = nullptr) : QObject(parent) {}

  QDateTime end() const { return end_; }
  void setEnd(const QDateTime& end);
  qint64 countdown() const { return countdown_; }
  void setCountdown(qint64 seconds);
  bool shown() const;
  QString label() const;
  QString semantics() const;
  bool ticking() const { return timer_.isActive(); }
  std::optional<MessagingCountdownRemaining> remaining() const { return remaining_; }

 Q_SIGNALS:
  void endChanged();
  void changed();

 private:
  void update();

  QDateTime end_;
  qint64 countdown_ = 0;
  std::optional<MessagingCountdownRemaining> remaining_;
  core::TimerHandle timer_;
};

}  // namespace quorvel
