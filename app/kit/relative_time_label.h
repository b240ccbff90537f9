#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace quorvel {

// What a relative time label says, before translation: a count of a unit for
// the last seven days, else a short date with or without the year.
struct RelativeTime {
  enum class Unit { seconds, minutes, hours, days, monthDay, yearMonthDay };
  Unit unit = Unit::seconds;
  qint64 count = 0;  // meaningful for the four counted units

  bool operator==(const RelativeTime&) const = default;
};

// The unit and count for `time` seen at `now`. Whole units are truncated; a
// time a little in the future gives a negative count of seconds.
RelativeTime relativeTimeAt(const QDateTime& time, const QDateTime& now);

// Sources of the label's texts: a translation by key with named arguments, and
// a date formatted with an ICU skeleton in the current locale.
struct RelativeTimeTexts {
  std::function<QString(const QString& key, const QVariantMap& args)> translate;
  std::function<QString(const QDateTime& time, const QString& skeleton)> formatDate;
};

// The translation key of a counted unit: the one key for a count of exactly 1,
// else the many key (which takes the count as `x`).
QString relativeTimeKey(const RelativeTime& relative);

// The text shown for when something happened, read against clock().
QString relativeTimeLabel(const QDateTime& time, const RelativeTimeTexts& texts);
// The same against a given current time.
QString relativeTimeLabelAt(const QDateTime& time, const QDateTime& now, const RelativeTimeTexts& texts);

}  // namespace quorvel
