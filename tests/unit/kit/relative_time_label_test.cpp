/*
 * Checks how the age of a moment turns into a label: a count of seconds, minutes, hours or days at
 * first, and a formatted date from seven days on. Recording texts stand in for the translations,
 * so an expected value names the key, argument or date skeleton that was picked. Most cases pass
 * the current time in, and the last one reads it from a fake clock.
 */
#include "core/async/fake_clock.h"
#include "kit/relative_time_label.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvel::RelativeTimeTexts;

namespace {

// Texts that show which key and which arguments were used.
RelativeTimeTexts recordingTexts() {
  // The argument x is printed only when it was passed, so a key without parentheses proves that
  // the singular form got no count.
  return {
      .translate =
          [](const QString& key, const QVariantMap& args) {
            return args.contains("x") ? key + "(" + args.value("x").toString() + ")" : key;
          },
      .formatDate = [](const QDateTime& time, const QString& skeleton) { return skeleton + ":" + time.toString("yyyy-MM-dd"); },
  };
}

TEST(RelativeTimeLabel, Table) {
  const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
  struct Case {
    qint64 secondsAgo;
    QString expected;
  };
  const QString p = "4_4_view_posts_common_";
  // Counts are cut, not rounded: 59 * 60 + 59 = 3599 seconds is still 59 minutes. Expected dates
  // go through local time, since the day can differ from the UTC one.
  const Case cases[] = {
      {0, p + "secondsAgo_many(0)"},
      {1, p + "secondsAgo_one"},
      {59, p + "secondsAgo_many(59)"},
      {60, p + "minutesAgo_one"},
      {59 * 60 + 59, p + "minutesAgo_many(59)"},
      {3600, p + "hoursAgo_one"},
      {23 * 3600 + 59 * 60, p + "hoursAgo_many(23)"},
      {24 * 3600, p + "daysAgo_one"},
      {6 * 86400 + 23 * 3600, p + "daysAgo_many(6)"},
      {7 * 86400, "MMMd:" + now.addSecs(-7 * 86400).toLocalTime().toString("yyyy-MM-dd")},
      {364 * 86400, "MMMd:" + now.addSecs(-364 * 86400).toLocalTime().toString("yyyy-MM-dd")},
      {365 * 86400, "yMMMd:" + now.addSecs(-365 * 86400).toLocalTime().toString("yyyy-MM-dd")},
      // The server's clock ahead of the device's.
      {-5, p + "secondsAgo_many(-5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    EXPECT_EQ(quorvel::relativeTimeLabelAt(now.addSecs(-c.secondsAgo), now, recordingTexts()), c.expected);
  }
}

TEST(RelativeTimeLabel, LocalAndUniversalTimesOfTheSameInstantAgree) {
  const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
  const QDateTime utc = now.addSecs(-3 * 3600);
  EXPECT_EQ(quorvel::relativeTimeLabelAt(utc.toLocalTime(), now, recordingTexts()),
            quorvel::relativeTimeLabelAt(utc, now, recordingTexts()));
}

TEST(RelativeTimeLabel, ReadsTheClockOnEveryCall) {
  quorvel::core::FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC));
  // The override must be in place before relativeTimeLabel runs, as that function takes no current
  // time.
  quorvel::core::ScopedClockOverride override(clock);
  const QDateTime then = clock.now();
  EXPECT_EQ(quorvel::relativeTimeLabel(then, recordingTexts()), "4_4_view_posts_common_secondsAgo_many(0)");
  clock.advance(2h);
  EXPECT_EQ(quorvel::relativeTimeLabel(then, recordingTexts()), "4_4_view_posts_common_hoursAgo_many(2)");
}

}  // namespace
