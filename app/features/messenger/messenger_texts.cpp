/*
 * Makes the date, time, size and name texts that the messenger shows. SkeletonFormat holds a ready
 * ICU format for callers with many dates, while the free functions serve single values through
 * core::formatSkeleton. Day comparisons are made on local calendar dates, whatever time zone the
 * given moments carry.
 */
#include "features/messenger/messenger_texts.h"

#include "core/i18n/date_skeleton.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cmath>

namespace quorvel {

// Defined here so that the header needs no ICU types.
struct SkeletonFormat::Impl {
  std::unique_ptr<icu::SimpleDateFormat> format;
};

// Any ICU failure leaves the format pointer null without reporting it; format() then takes the
// slower path, which is why the skeleton and the locale are kept as well.
SkeletonFormat::SkeletonFormat(const QString& skeleton, const QLocale& locale)
    : impl_(std::make_unique<Impl>()), skeleton_(skeleton), locale_(locale) {
  const icu::Locale icuLocale(locale.bcp47Name().toLatin1().constData());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status)) return;
  // The skeleton only names the wanted fields; ICU picks their order and separators for the
  // locale. QString and ICU both hold UTF-16, so the text is passed without conversion.
  const icu::UnicodeString pattern = generator->getBestPattern(
      icu::UnicodeString(reinterpret_cast<const UChar*>(skeleton.utf16()), int32_t(skeleton.size())), status);
  if (U_FAILURE(status)) return;
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
  if (U_SUCCESS(status)) impl_->format = std::move(format);
}

// Has to stand where Impl is complete, or the unique_ptr could not delete it.
SkeletonFormat::~SkeletonFormat() = default;

QString SkeletonFormat::format(const QDateTime& dateTime) const {
  // Without ICU's answer, the one-off path (which has its own fallback).
  if (!impl_->format) return core::formatSkeleton(dateTime, skeleton_, locale_);
  icu::UnicodeString out;
  impl_->format->format(UDate(dateTime.toMSecsSinceEpoch()), out);
  // The result copies the characters, so it outlives the local ICU string.
  return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

bool sameLocalDay(const QDateTime& a, const QDateTime& b) { return a.toLocalTime().date() == b.toLocalTime().date(); }

QString messengerDateSeparatorLabel(const QDateTime& date, const QDateTime& now, const QLocale& locale,
                                    QString (*tr)(const QString&, const QVariantMap&)) {
  const QDate day = date.toLocalTime().date();
  const QDate today = now.toLocalTime().date();
  if (day == today) return tr(QStringLiteral("4_1_common_labels_and_buttons_common_today_label"), {});
  // Counts calendar days, not hours: at 00:10 a message from 23:50 is already yesterday's, though
  // only 20 minutes old.
  if (day == today.addDays(-1)) return tr(QStringLiteral("4_1_common_labels_and_buttons_common_yesterday_label"), {});
  return core::formatSkeleton(date, QStringLiteral("yMMMd"), locale);
}

// Follows the same day rule as the overload above, but takes a prepared format, which suits a loop
// over many messages.
QString messengerDateSeparatorLabel(const QDateTime& date, const QDateTime& now, const SkeletonFormat& dayFormat,
                                    QString (*tr)(const QString&, const QVariantMap&)) {
  const QDate day = date.toLocalTime().date();
  const QDate today = now.toLocalTime().date();
  if (day == today) return tr(QStringLiteral("4_1_common_labels_and_buttons_common_today_label"), {});
  if (day == today.addDays(-1)) return tr(QStringLiteral("4_1_common_labels_and_buttons_common_yesterday_label"), {});
  return dayFormat.format(date);
}

QString formatMessageDateTime(const QDateTime& date) {
  // The C locale keeps the month names English whatever the user's language.
  return QLocale::c().toString(date.toLocalTime(), QStringLiteral("MMM d, yyyy HH:mm"));
}

QString formatFileSize(qint64 bytes) {
  // Zero has no logarithm, so it and negative sizes are answered before the unit is worked out.
  if (bytes < 1) return QStringLiteral("0 B");
  static const char* const units[] = {"B", "KB", "MB", "GB"};
  // The exponent picks the unit: 1536 bytes give 1 and so "1.5 KB". The cap of 3 keeps the index
  // inside the table, so 2048 GB stays "2048.0 GB".
  const int e = std::min(3, int(std::floor(std::log(double(bytes)) / std::log(1024.0))));
  return QString::number(double(bytes) / std::pow(1024.0, e), 'f', 1) + QLatin1Char(' ') + QLatin1String(units[e]);
}

QString capitalizeFirstLetter(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

bool messengerUses24HourClock(const QLocale& locale) {
  // Qt marks AM/PM with an "a" or "A" in the pattern: "h:mm AP" means the 12-hour clock, "HH:mm"
  // the 24-hour one.
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  return !format.contains(QLatin1Char('a')) && !format.contains(QLatin1Char('A'));
}

QString messengerBubbleTime(const QDateTime& date, const QLocale& locale) {
  return core::formatSkeleton(date, messengerUses24HourClock(locale) ? QStringLiteral("Hm") : QStringLiteral("jm"),
                              locale);
}

}  // namespace quorvel
