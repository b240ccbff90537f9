#include "features/messenger/messenger_texts.h"

#include "core/i18n/date_skeleton.h"

#include <cmath>

namespace quorvel {

bool sameLocalDay(const QDateTime& a, const QDateTime& b) { return a.toLocalTime().date() == b.toLocalTime().date(); }

QString messengerDateSeparatorLabel(const QDateTime& date, const QDateTime& now, const QLocale& locale,
                                    QString (*tr)(const QString&, const QVariantMap&)) {
  const QDate day = date.toLocalTime().date();
  const QDate today = now.toLocalTime().date();
  if (day == today) return tr(QStringLiteral("4_1_common_labels_and_buttons_common_today_label"), {});
  if (day == today.addDays(-1)) return tr(QStringLiteral("4_1_common_labels_and_buttons_common_yesterday_label"), {});
  return core::formatSkeleton(date, QStringLiteral("yMMMd"), locale);
}

QString formatMessageDateTime(const QDateTime& date) {
  return QLocale::c().toString(date.toLocalTime(), QStringLiteral("MMM d, yyyy HH:mm"));
}

QString formatFileSize(qint64 bytes) {
  if (bytes < 1) return QStringLiteral("0 B");
  static const char* const units[] = {"B", "KB", "MB", "GB"};
  const int e = std::min(3, int(std::floor(std::log(double(bytes)) / std::log(1024.0))));
  return QString::number(double(bytes) / std::pow(1024.0, e), 'f', 1) + QLatin1Char(' ') + QLatin1String(units[e]);
}

QString capitalizeFirstLetter(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

bool messengerUses24HourClock(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  return !format.contains(QLatin1Char('a')) && !format.contains(QLatin1Char('A'));
}

QString messengerBubbleTime(const QDateTime& date, const QLocale& locale) {
  return core::formatSkeleton(date, messengerUses24HourClock(locale) ? QStringLiteral("Hm") : QStringLiteral("jm"),
                              locale);
}

}  // namespace quorvel
