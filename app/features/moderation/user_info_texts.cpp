/*
 * Turns ISO 8601 timestamps into local-time display text, with one helper that parses and one that
 * formats behind the date functions. An invalid timestamp comes back unchanged, so callers have no
 * parse failure to handle.
 */
#include "features/moderation/user_info_texts.h"

#include <QLocale>

namespace quorvel {

namespace {
QDateTime userInfoParse(const QString& iso) { return QDateTime::fromString(iso, Qt::ISODateWithMs); }
QString userInfoFormat(const QString& iso, const QString& pattern) {
  const QDateTime time = userInfoParse(iso);
  return time.isValid() ? QLocale().toString(time.toLocalTime(), pattern) : iso;
}
}  // namespace

QString formatInfoDate(const QString& iso) { return userInfoFormat(iso, QStringLiteral("MMM d, yyyy")); }

QString formatInfoDateTime(const QString& iso) { return userInfoFormat(iso, QStringLiteral("MMM d, yyyy HH:mm")); }

QString dayOfMonthSuffix(int day) {
  // Tested before the last digit, since 11 % 10 is 1 and would give "11st"; 21 passes this line
  // and gets "st".
  if (day >= 11 && day <= 13) return QStringLiteral("th");
  switch (day % 10) {
    case 1:
      return QStringLiteral("st");
    case 2:
      return QStringLiteral("nd");
    case 3:
      return QStringLiteral("rd");
    default:
      return QStringLiteral("th");
  }
}

QString recoveryCodeExpiryText(const QString& iso) {
  if (iso.isEmpty()) return {};
  const QDateTime parsed = userInfoParse(iso);
  if (!parsed.isValid()) return iso;
  // Time, weekday and day are all taken after the conversion, as it can cross midnight: 23:30 UTC
  // on the 22nd is 01:30 on the 23rd at UTC+2.
  const QDateTime local = parsed.toLocalTime();
  const QLocale locale;
  const int day = local.date().day();
  return QStringLiteral("This recovery code expires at ") + locale.toString(local.time(), QStringLiteral("hh:mm AP")).toUpper() +
         QStringLiteral(" on ") + locale.toString(local.date(), QStringLiteral("dddd")) + QStringLiteral(", ") +
         QString::number(day) + dayOfMonthSuffix(day) + QLatin1Char(' ') +
         locale.toString(local.date(), QStringLiteral("MMMM")) + QLatin1Char(' ') +
         locale.toString(local.date(), QStringLiteral("yyyy")) + QLatin1Char('.');
}

}  // namespace quorvel
