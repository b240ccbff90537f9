#pragma once

#include <QDateTime>
#include <QString>

namespace quorvel {

// Dates of the user information pages: ISO 8601 text shown in local time in
// the current locale; text that does not parse is shown as it is.
QString formatInfoDate(const QString& iso);      // "MMM d, yyyy"
QString formatInfoDateTime(const QString& iso);  // "MMM d, yyyy HH:mm"
// "This recovery code expires at 08:30 PM on Monday, 23rd March 2026."; the
// text itself when it does not parse, "" for none.
QString recoveryCodeExpiryText(const QString& iso);
// "st", "nd", "rd" or "th" for a day of the month.
QString dayOfMonthSuffix(int day);

}  // namespace quorvel
