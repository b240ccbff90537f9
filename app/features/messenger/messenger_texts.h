#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariantMap>

namespace quorvel {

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
// The time of a message in its bubble: "Hm" or "jm".
QString messengerBubbleTime(const QDateTime& date, const QLocale& locale);
// Whether the locale writes times with the 24-hour clock.
bool messengerUses24HourClock(const QLocale& locale);

}  // namespace quorvel
