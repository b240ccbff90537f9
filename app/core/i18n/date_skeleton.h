#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quorvel::core {

// Formats a date-time in local time with an ICU skeleton ("MMMd", "yMMMd",
// "jm"): the locale's own best pattern for those fields, so that "MMMd" gives
// "Mar 5" in American English and "5 mars" in French.
QString formatSkeleton(const QDateTime& dateTime, const QString& skeleton, const QLocale& locale);

}  // namespace quorvel::core
