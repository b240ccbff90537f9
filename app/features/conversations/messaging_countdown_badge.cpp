/*
 * Turns an end time or a period in seconds into the texts of a countdown badge.
 * countdownRemainingUntil() reduces the time left to one whole number and a unit, and the label
 * functions pick the text for it. The badge state prefers a valid end over the period; its setters
 * call update(), which works out the remaining time, keeps a one-minute timer only while minutes
 * are shown, and emits changed().
 */
#include "features/conversations/messaging_countdown_badge.h"

#include "core/async/clock.h"
#include "features/conversations/messaging_inbox_layout.h"

#include <chrono>

namespace quorvel {

namespace {
namespace messaging_countdown_detail {

constexpr qint64 kMinuteUs = 60LL * 1000 * 1000;
constexpr qint64 kHourUs = 60 * kMinuteUs;
constexpr qint64 kDayUs = 24 * kHourUs;

QString withNumber(const char* key, qint64 value) {
  return conversationText(QString::fromLatin1(key), {QString::number(value)});
}

}  // namespace messaging_countdown_detail
}  // namespace

using namespace messaging_countdown_detail;

std::optional<MessagingCountdownRemaining> countdownRemainingUntil(const std::optional<QDateTime>& end,
                                                                   const QDateTime& now) {
  if (!end || !end->isValid()) return std::nullopt;
  // Milliseconds are scaled to microseconds to match the unit constants.
  const qint64 remaining = (end->toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) * 1000;
  if (remaining <= 0) return std::nullopt;
  // Whole units round down: 23 h 59 min gives 23 hours, 24 h gives 1 day, and 47 h is still 1 day.
  const qint64 hours = remaining / kHourUs;
  if (hours > 23) return MessagingCountdownRemaining{remaining / kDayUs, MessagingCountdownUnit::days};
  if (hours < 1) {
    // Less than a minute would divide to 0, so 30 s counts as 1 minute until the end is reached.
    return MessagingCountdownRemaining{std::max<qint64>(1, remaining / kMinuteUs), MessagingCountdownUnit::minutes};
  }
  return MessagingCountdownRemaining{hours, MessagingCountdownUnit::hours};
}

QString countdownShortLabel(const MessagingCountdownRemaining& remaining) {
  switch (remaining.unit) {
    case MessagingCountdownUnit::minutes:
      return withNumber("21_0_messaging_countdown_shortMinutes_label", remaining.value);
    case MessagingCountdownUnit::hours:
      return withNumber("21_0_messaging_countdown_shortHours_label", remaining.value);
    case MessagingCountdownUnit::days:
      break;
  }
  // Days leave the switch and end here, so the function returns a label whatever the unit holds.
  return withNumber("21_0_messaging_countdown_shortDays_label", remaining.value);
}

QString countdownRemainingLabel(const MessagingCountdownRemaining& remaining) {
  // The singular text is for exactly 1; countdownRemainingUntil() gives no value below that.
  const bool one = remaining.value == 1;
  switch (remaining.unit) {
    case MessagingCountdownUnit::minutes:
      return withNumber(one ? "21_0_messaging_countdown_minute_label" : "21_0_messaging_countdown_minutes_label",
                        remaining.value);
    case MessagingCountdownUnit::hours:
      return withNumber(one ? "21_0_messaging_countdown_hour_label" : "21_0_messaging_countdown_hours_label",
                        remaining.value);
    case MessagingCountdownUnit::days:
      break;
  }
  return withNumber(one ? "21_0_messaging_countdown_day_label" : "21_0_messaging_countdown_days_label",
                    remaining.value);
}

QString countdownRemainingSemantics(const MessagingCountdownRemaining& remaining) {
  return conversationText(QStringLiteral("21_0_messaging_countdown_remaining_semantics_label"),
                          {countdownRemainingLabel(remaining)});
}

// A thread's period: the name of its choice in the settings, any other
// number of seconds as the time it spans.
static QString threadCountdownText(qint64 seconds) {
  switch (seconds) {
    case 86400:
      return conversationText(QStringLiteral("9_4_message_settings_message_disappearingDay_label"));
    case 604800:
      return conversationText(QStringLiteral("9_4_message_settings_message_disappearingSevenDays_label"));
    case 2592000:
      return conversationText(QStringLiteral("9_4_message_settings_message_disappearingThirtyDays_label"));
    case 7776000:
      return conversationText(QStringLiteral("9_4_message_settings_message_disappearingNinetyDays_label"));
    default:
      break;
  }
  // Measuring from a fixed start turns a plain span into an end time without reading the clock:
  // 7200 s becomes 2 hours, 90000 s becomes 1 day.
  const QDateTime from = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
  const auto remaining = countdownRemainingUntil(from.addSecs(std::max<qint64>(seconds, 1)), from);
  return countdownRemainingLabel(remaining.value_or(MessagingCountdownRemaining{1, MessagingCountdownUnit::minutes}));
}

void MessagingCountdownBadgeState::setEnd(const QDateTime& end) {
  if (end == end_) return;
  end_ = end;
  // A new end starts the refresh afresh.
  timer_.cancel();
  Q_EMIT endChanged();
  update();
}

void MessagingCountdownBadgeState::setCountdown(qint64 seconds) {
  if (seconds == countdown_) return;
  countdown_ = seconds;
  update();
}

// A valid end that has passed hides the badge even when a period is set; the period counts only
// without a valid end.
bool MessagingCountdownBadgeState::shown() const { return end_.isValid() ? remaining_.has_value() : countdown_ >= 1; }

// Empty for a period alone, although shown() can then be true; semantics() is what names the
// period.
QString MessagingCountdownBadgeState::label() const {
  return end_.isValid() && remaining_ ? countdownShortLabel(*remaining_) : QString();
}

QString MessagingCountdownBadgeState::semantics() const {
  if (end_.isValid()) return remaining_ ? countdownRemainingSemantics(*remaining_) : QString();
  if (countdown_ < 1) return {};
  return conversationText(QStringLiteral("21_0_messaging_countdown_thread_semantics_label"),
                          {threadCountdownText(countdown_)});
}

void MessagingCountdownBadgeState::update() {
  remaining_ = end_.isValid() ? countdownRemainingUntil(end_, core::clock().now()) : std::nullopt;
  const bool minutes = remaining_ && remaining_->unit == MessagingCountdownUnit::minutes;
  if (!minutes) {
    // The first tick after the end finds nothing remaining and stops the timer here.
    timer_.cancel();
  } else if (!timer_.isActive()) {
    timer_ = core::clock().periodic(std::chrono::seconds(60), [this] { update(); });
  }
  Q_EMIT changed();
}

}  // namespace quorvel
