#include "core/util/iso_date_time.h"

#include <QDate>

namespace quorvel::core {

namespace {

// The value of `count` decimal digits at `at`, or -1 when one is not a digit.
int digits(QStringView text, qsizetype at, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const char16_t c = text[at + i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar
// (years 1 to 9999, as four digits give).
qint64 daysFromEpoch(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return qint64(era) * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DDTHH:MM:SS[.f...]Z" read as milliseconds since the epoch; false
// for any other form or a field out of range. The fraction is rounded to the
// nearest millisecond, half up, as the general parser does.
bool readUtcForm(QStringView text, qint64& msecs) {
  constexpr qsizetype kSeconds = 19;  // length of "YYYY-MM-DDTHH:MM:SS"
  if (text.size() < kSeconds + 1 || text.back() != u'Z') return false;
  if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':') return false;
  const int year = digits(text, 0, 4);
  const int month = digits(text, 5, 2);
  const int day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2);
  const int minute = digits(text, 14, 2);
  const int second = digits(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return false;
  }
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
  int fraction = 0;  // in tenths of a millisecond, from the first four digits
  const qsizetype end = text.size() - 1;
  if (end > kSeconds) {
    if (text[kSeconds] != u'.' || end == kSeconds + 1) return false;
    int scale = 1000;
    for (qsizetype i = kSeconds + 1; i < end; ++i) {
      const char16_t c = text[i].unicode();
      if (c < u'0' || c > u'9') return false;
      if (scale > 0) {
        fraction += (c - u'0') * scale;
        scale /= 10;
      }
    }
  }
  constexpr qint64 kDay = 86400000;
  const qint64 days = daysFromEpoch(year, month, day);
  msecs = days * kDay + qint64(hour) * 3600000 + minute * 60000 + second * 1000 + (fraction + 5) / 10;
  return true;
}

}  // namespace

QDateTime parseIsoDateTime(QStringView text) {
  qint64 msecs = 0;
  if (readUtcForm(text, msecs)) return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
  return QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
}

}  // namespace quorvel::core
