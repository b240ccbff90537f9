/*
 * Asks ICU for the locale's own pattern for a skeleton and formats the date with it. Wherever an
 * ICU step reports failure, Qt's short format in local time is the result instead, so callers see
 * no error.
 */
#include "core/i18n/date_skeleton.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace quorvel::core {

namespace {

icu::UnicodeString toIcu(const QString& text) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The ICU buffer need not end in a zero, so its length is passed along.
QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

QString formatSkeleton(const QDateTime& dateTime, const QString& skeleton, const QLocale& locale) {
  const icu::Locale icuLocale(locale.bcp47Name().toLatin1().constData());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status)) return locale.toString(dateTime.toLocalTime(), QLocale::ShortFormat);
  const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
  if (U_FAILURE(status)) return locale.toString(dateTime.toLocalTime(), QLocale::ShortFormat);
  icu::SimpleDateFormat format(pattern, icuLocale, status);
  if (U_FAILURE(status)) return locale.toString(dateTime.toLocalTime(), QLocale::ShortFormat);
  icu::UnicodeString out;
  // UDate counts milliseconds since the epoch in UTC; the formatter applies ICU's default time
  // zone, so no toLocalTime() is needed here.
  format.format(UDate(dateTime.toMSecsSinceEpoch()), out);
  return fromIcu(out);
}

}  // namespace quorvel::core
