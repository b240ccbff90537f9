/*
 * Sorts a time by its age into a counted unit or a date format, then turns that into text through
 * the caller's translate and formatDate functions. Only relativeTimeLabel() reads the clock; the
 * other functions depend on their arguments alone.
 */
#include "kit/relative_time_label.h"

#include "core/async/clock.h"

namespace quorvel {

RelativeTime relativeTimeAt(const QDateTime& time, const QDateTime& now) {
  const QDateTime local = time.toLocalTime();
  const QDateTime current = now.toLocalTime();
  // The comparison is strict, so a time exactly seven days old already gets a date, and the day
  // count below cannot exceed 6.
  if (local > current.addSecs(-7 * 24 * 3600)) {
    const qint64 ms = local.msecsTo(current);
    // Truncation toward zero, like whole units of a duration.
    const qint64 seconds = ms / 1000;
    // The largest unit with at least one whole count wins: 90000 seconds is 1 day, 3599 seconds is
    // 59 minutes. A future time is negative, fails each test and falls through to seconds.
    const qint64 days = seconds / 86400;
    if (days >= 1 && days <= 6) return {RelativeTime::Unit::days, days};
    const qint64 hours = seconds / 3600;
    if (hours >= 1) return {RelativeTime::Unit::hours, hours};
    const qint64 minutes = seconds / 60;
    if (minutes >= 1) return {RelativeTime::Unit::minutes, minutes};
    return {RelativeTime::Unit::seconds, seconds};
  }
  if (local > current.addSecs(-365LL * 24 * 3600)) return {RelativeTime::Unit::monthDay, 0};
  return {RelativeTime::Unit::yearMonthDay, 0};
}

QString relativeTimeKey(const RelativeTime& relative) {
  QString unit;
  switch (relative.unit) {
    case RelativeTime::Unit::days:
      unit = QStringLiteral("days");
      break;
    case RelativeTime::Unit::hours:
      unit = QStringLiteral("hours");
      break;
    case RelativeTime::Unit::minutes:
      unit = QStringLiteral("minutes");
      break;
    case RelativeTime::Unit::seconds:
      unit = QStringLiteral("seconds");
      break;
    default:
      return {};
  }
  // One hour gives "4_4_view_posts_common_hoursAgo_one"; zero and negative counts take the many
  // form.
  return QStringLiteral("4_4_view_posts_common_") + unit +
         (relative.count == 1 ? QStringLiteral("Ago_one") : QStringLiteral("Ago_many"));
}

QString relativeTimeLabelAt(const QDateTime& time, const QDateTime& now, const RelativeTimeTexts& texts) {
  const RelativeTime relative = relativeTimeAt(time, now);
  switch (relative.unit) {
    case RelativeTime::Unit::monthDay:
      return texts.formatDate(time.toLocalTime(), QStringLiteral("MMMd"));
    case RelativeTime::Unit::yearMonthDay:
      return texts.formatDate(time.toLocalTime(), QStringLiteral("yMMMd"));
    default:
      break;
  }
  QVariantMap args;
  // The text for exactly 1 gets no `x` argument.
  if (relative.count != 1) args.insert(QStringLiteral("x"), QString::number(relative.count));
  return texts.translate(relativeTimeKey(relative), args);
}

QString relativeTimeLabel(const QDateTime& time, const RelativeTimeTexts& texts) {
  return relativeTimeLabelAt(time, core::clock().now(), texts);
}

}  // namespace quorvel
