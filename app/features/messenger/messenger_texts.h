#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace quorvel {

// One ICU skeleton ("yMMMd", "jm") of one locale, prepared once for many
// dates (preparing it is far dearer than formatting with it).
class SkeletonFormat {
 public:
  SkeletonFormat(const QString& skeleton, const QLocale& locale);
  ~SkeletonFormat();
  SkeletonFormat(const SkeletonFormat&) = delete;
  SkeletonFormat& operator=(const SkeletonFormat&) = delete;

  QString format(const QDateTime& dateTime) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  QString skeleton_;
  QLocale locale_;
};

// The day line above a message: "Today", "Yesterday" or the date ("yMMMd").
QString messengerDateSeparatorLabel(const QDateTime& date, const QDateTime& now, const QLocale& locale,
                                    QString (*tr)(const QString&, const QVariantMap&));
// Both moments fall on one local calendar day.
bool sameLocalDay(const QDateTime& a, const QDateTime& b);
// "MMM d, y HH:mm" in local time.
QString formatMessageDateTime(const QDateTime& date);
// "0 B", "512.0 B", "1.5 KB", "60.0 MB", "2.0 GB".
QString formatFileSize(qint64 bytes);
QString capitalizeFirstLetter(const QString& text);
// The day line with a prepared date format ("yMMMd").
QString messengerDateSeparatorLabel(const QDateTime& date, const QDateTime& now, const SkeletonFormat& dayFormat,
                                    QString (*tr)(const QString&, const QVariantMap&));
// The time of a message in its bubble: "Hm" or "jm".
QString messengerBubbleTime(const QDateTime& date, const QLocale& locale);
// Whether the locale writes times with the 24-hour clock.
bool messengerUses24HourClock(const QLocale& locale);

}  // namespace quorvel
